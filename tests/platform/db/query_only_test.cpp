/*
 * Opens SELECT statements whose values travel apart from their text and checks which rows come
 * back and which calls are refused. One test works on a small table of its own. The others share a
 * fixture with 200 rows and two connections to one file, so that a write on the second can land
 * between the open and a later read on the first. Marks are counted against the values given, and
 * a question mark inside quotes is text, not a mark.
 */
#include "platform/db/query_only.h"
#include "platform/db/row_pass.h"
#include "support/written_test_plant.h"

#include "db_test_support.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

// Statements made of stored definitions and typed values run only when they
// are one SELECT that writes nothing; the values cannot change the statement.
TEST(QueryOnly, RunsOneReadingSelectWithItsValuesAndRefusesTheRest)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Q.ZQ"_s);
    ASSERT_OK(createFileWith(file,
                             {"CREATE TABLE 行 (n LONG, 名称 TEXT(10) COLLATE NOCASE)",
                              "INSERT INTO 行 VALUES (1, 'a')", "INSERT INTO 行 VALUES (2, 'b''s')",
                              "INSERT INTO 行 VALUES (3, 'c')", "INSERT INTO 行 VALUES (5, 'e')"}));
    Connection conn;
    ASSERT_OK(conn.openFile(file));

    Recordset rs;
    // The quoted '?' takes no value, so two values fill the two marks. n > 1 leaves 2, 3 and 5,
    // and the second value then drops 3, which is named c.
    ASSERT_OK(openQuery(rs, u"SELECT n FROM 行 WHERE n > ? AND 名称 <> ? AND 名称 <> '?' ORDER BY n",
                        {Value(1), Value("c")}, conn));
    QStringList seen;
    for (; !rs.eof(); wy::db::nextRow(rs))
        seen << rs.value(0).toText();
    EXPECT_EQ(seen.join(u','), "2,5");
    ASSERT_OK(openQuery(rs, u"SELECT n FROM 行 WHERE 名称 = ?", {Value("b's")}, conn));
    EXPECT_EQ(rs.recordCount(), 1);
    ASSERT_OK(openQuery(rs, u"SELECT n FROM 行 WHERE 名称 = ?", {Value("x' OR 'a'='a")}, conn));
    EXPECT_EQ(rs.recordCount(), 0) << "a value stays one value";

    // Five of these write, define something or hold a second statement. The last is a plain SELECT
    // refused because its mark has no value.
    struct Refused {
        const char* sql;
        std::vector<Value> values;
    };
    for (const Refused& refused : std::vector<Refused>{
             {"DELETE FROM 行", {}},
             {"INSERT INTO 行 (n) SELECT n FROM 行", {}},
             {"SELECT n FROM 行; DELETE FROM 行", {}},
             {"CREATE VIEW v AS SELECT n FROM 行", {}},
             {"UPDATE 行 SET n = ?", {Value(1)}},
             {"SELECT n FROM 行 WHERE n = ?", {}},
         }) {
        // A new recordset for each statement, so that isOpen tells of this refusal and not of an
        // earlier open.
        Recordset other;
        EXPECT_TRUE(openQuery(other, Sql::asWritten(QString::fromUtf8(refused.sql), Sql::Written::TestPlant{}),
                              refused.values, conn)
                        .isError())
            << refused.sql;
        EXPECT_FALSE(other.isOpen()) << refused.sql;
    }
    ASSERT_OK(openQuery(rs, u"SELECT COUNT(*) FROM 行", {}, conn));
    EXPECT_EQ(rs.value(0).toText(), "4") << "nothing was written";
}

// The values reach SQLite bound: whatever a text holds stays one value, at
// open, in every page a keyset cursor fetches later, in a find and on requery.
class BoundQuery : public ::testing::Test {
protected:
    // Rows run from 1 to 200, named r1 to r200. The exceptions sit at 170 to 180, far from the
    // first row, so a cursor that reads page by page meets them late.
    void SetUp() override
    {
        file = dir.filePath(u"B.ZQ"_s);
        ASSERT_OK(createFileWith(
            file,
            {"CREATE TABLE 行 (n LONG, 名称 TEXT(30) COLLATE NOCASE, 日期 DATETIME, 备注 TEXT(10))",
             "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200) "
             "INSERT INTO 行 SELECT i, 'r' || i, '2024-01-01', 'x' FROM c",
             "UPDATE 行 SET 名称 = 'O''Brien ? -- 1' WHERE n = 170", "UPDATE 行 SET 名称 = 'O''Brien' WHERE n = 171",
             "UPDATE 行 SET 日期 = '2024-03-05' WHERE n IN (172, 180)", "UPDATE 行 SET 备注 = NULL WHERE n = 173"}));
        ASSERT_OK(conn.openFile(file));
        ASSERT_OK(other.openFile(file));
    }

    // Reads by place, which leaves the current row where it was; a find made afterwards still
    // starts from there.
    static QString column(Recordset& rows)
    {
        QStringList seen;
        for (long long at = 0; at < rows.recordCount(); ++at)
            seen << rows.valueAt(at, 0).toText();
        return seen.join(u',');
    }

    // Both ends are included: range(61, 63) gives 61,62,63.
    static QString range(int first, int last)
    {
        QStringList numbers;
        for (int n = first; n <= last; ++n)
            numbers << QString::number(n);
        return numbers.join(u',');
    }

    // Declared before the connections and so destroyed after them: the directory goes once nothing
    // here has the file open.
    QTemporaryDir dir;
    QString file;
    Connection conn;
    Connection other;
};

TEST_F(BoundQuery, EachKindOfValueSelectsItsRowsReadWholeAndByPage)
{
    // The two dates show the range case: after 2024-02-01 08:30 come 172 and 180, and n < 175.5
    // drops 180. A null value makes its own test true for each row, leaving 173 by its empty note,
    // while an empty text is not null and selects nothing.
    const struct {
        const char* where;
        std::vector<Value> values;
        QString rows;
    } cases[] = {
        {"名称 = ?", {Value("O'Brien ? -- 1")}, "170"},
        {"名称 = ? AND n > ?", {Value("O'Brien ? -- 1"), Value(100)}, "170"},
        {"名称 = ? OR 名称 = ?", {Value("O'Brien"), Value("x' OR 'a'='a")}, "171"},
        {"日期 = ?", {Value(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))}, "172,180"},
        {"日期 > ? AND n < ?", {Value(QDateTime(QDate(2024, 2, 1), QTime(8, 30))), Value(175.5)}, "172"},
        {"? IS NULL AND 备注 IS NULL", {Value::null()}, "173"},
        {"? IS NULL", {Value("")}, ""},
        {"n > ? AND 名称 <> ?", {Value(60), Value("r100")}, range(61, 99) + u',' + range(101, 200)},
    };
    for (const auto& c : cases) {
        const Sql sql = Sql::asWritten(u"SELECT n FROM 行 WHERE "_s + QString::fromUtf8(c.where) + " ORDER BY n",
                                       Sql::Written::TestPlant{});
        // The same answer is expected from both cursor types, so neither may lose or retype a
        // value.
        for (const CursorType cursor : {CursorType::ForwardOnly, CursorType::Keyset}) {
            Recordset rows;
            ASSERT_OK(openQuery(rows, sql, c.values, conn, cursor));
            EXPECT_EQ(column(rows), c.rows) << c.where << " cursor " << int(cursor);
        }
    }
}

TEST_F(BoundQuery, LaterPagesFindsAndRequeryKeepTheValues)
{
    Recordset rows;
    ASSERT_OK(openQuery(rows, u"SELECT n, 名称 FROM 行 WHERE n > ? AND 名称 <> ? ORDER BY n",
                        {Value(20), Value("O'Brien ? -- 1")}, conn, CursorType::Keyset));
    // n > 20 leaves 180 rows, and the excluded name takes away row 170.
    ASSERT_EQ(rows.recordCount(), 179);
    // Written after open, before the row's page is fetched: the page is read
    // now, through the statement with its values.
    ASSERT_OK(other.execute(u"UPDATE 行 SET 名称 = 'later' WHERE n = 190"));
    // Rows 21 to 169 fill places 0 to 148, and 171 follows at 149, so 190 stands at place 168.
    EXPECT_EQ(rows.valueAt(168, 1).toText(), "later");
    EXPECT_EQ(column(rows), range(21, 169) + u',' + range(171, 200));

    ASSERT_OK(rows.find(u"名称"_s, FindOp::Equal, Value("r171")));
    EXPECT_TRUE(rows.eof()) << "n = 171 holds another name";
    // The failed find left the cursor at EOF, from where a forward search would meet nothing.
    ASSERT_OK(rows.moveFirst());
    ASSERT_OK(rows.find(u"名称"_s, FindOp::Equal, Value("later")));
    EXPECT_EQ(rows.value(0).toText(), "190");

    // Of the three new rows, 300 carries the excluded name and 5 fails n > 20, so a requery that
    // kept both values adds just 301.
    ASSERT_OK(other.execute(u"INSERT INTO 行 (n, 名称) VALUES (300, 'O''Brien ? -- 1')"));
    ASSERT_OK(other.execute(u"INSERT INTO 行 (n, 名称) VALUES (301, 'new')"));
    ASSERT_OK(other.execute(u"INSERT INTO 行 (n, 名称) VALUES (5, 'new')"));
    // The clone is requeried as well, since it must run the statement with the same values as the
    // recordset it came from.
    std::unique_ptr<Recordset> copy = rows.clone();
    for (Recordset* read : {&rows, copy.get()}) {
        ASSERT_OK(read->requery());
        EXPECT_EQ(column(*read), range(21, 169) + u',' + range(171, 200) + ",301");
    }
}

TEST_F(BoundQuery, AsManyValuesAsMarksOrNothingRuns)
{
    // One value too few, one too many, one too many because the quoted '?' does not count, and a
    // value for a statement without marks.
    const struct {
        const char* sql;
        std::vector<Value> values;
    } cases[] = {
        {"SELECT n FROM 行 WHERE n = ?", {}},
        {"SELECT n FROM 行 WHERE n = ?", {Value(1), Value(2)}},
        {"SELECT n FROM 行 WHERE n = ? AND 名称 = '?'", {Value(1), Value(2)}},
        {"SELECT n FROM 行", {Value(1)}},
    };
    for (const auto& c : cases) {
        for (const CursorType cursor : {CursorType::ForwardOnly, CursorType::Keyset}) {
            Recordset rows;
            EXPECT_EQ(openQuery(rows, Sql::asWritten(QString::fromUtf8(c.sql), Sql::Written::TestPlant{}), c.values,
                                conn, cursor)
                          .category,
                      ErrorCategory::Parameter)
                << c.sql << " cursor " << int(cursor);
            EXPECT_FALSE(rows.isOpen());
            // Recordset::open must refuse the same mismatch when called directly, without
            // openQuery in front of it. The recordset is still closed from the first refusal, so
            // it can be used again.
            EXPECT_EQ(rows.open(wy::db::Sql::asWritten(QString::fromUtf8(c.sql), wy::db::Sql::Written::TestPlant{}),
                                conn, cursor, LockType::ReadOnly, c.values)
                          .category,
                      ErrorCategory::Parameter)
                << c.sql;
        }
    }
}

} // namespace
} // namespace wy::db
