/*
 * Runs ForwardReader over a three-row table in a temporary file and over a query in memory,
 * checking the values it hands out, the statements it refuses and how long it keeps the file
 * locked. The file tests hold two connections on one file: the reader works on conn while other
 * tries to write, so a refused write shows that a read is still under way. Each of these tests
 * starts from a freshly made file, but within a test the updates add up, so the expected numbers
 * depend on the order of the steps.
 */
#include "platform/db/forward_reader.h"

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/text/currency.h"
#include "support/written_test_plant.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wy::db {
namespace {

using namespace Qt::StringLiterals;
using text::Value;

class ForwardReaderOnFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(u"reader.ZQ"_s);
        ASSERT_OK(createFileWith(path,
                                 {"CREATE TABLE 费 (编号 TEXT(10) COLLATE NOCASE, 金额 CURRENCY REAL, 日期 DATETIME, "
                                  "已交 YESNO NOT NULL DEFAULT 0, 次数 LONG)",
                                  "INSERT INTO 费 VALUES ('A1', 12.5, '2024-03-01', -1, 1), ('A2', NULL, NULL, 0, 2), "
                                  "('B1', 0.1, '2024-03-02 08:00:00', 0, 3)"}));
        ASSERT_OK(conn.openFile(path));
        ASSERT_OK(other.openFile(path));
        // A write that meets the reader's lock then fails at once, instead of holding up the test
        // until a timeout runs out.
        other.setBusyTimeout(0);
    }

    // Members are destroyed in reverse order, so the folder goes only after both connections on
    // its file are gone.
    QTemporaryDir dir;
    QString path;
    Connection conn;
    Connection other;
};

TEST_F(ForwardReaderOnFile, ReadsRowsInTheFormsOfFields)
{
    ForwardReader rows;
    ASSERT_OK(rows.open(u"SELECT * FROM 费 WHERE 次数 >= ? ORDER BY 编号", conn, {Value(1)}));
    ASSERT_EQ(rows.fieldCount(), 5);
    EXPECT_EQ(rows.fieldIndex(u"已交"_s), 3);
    EXPECT_EQ(rows.fieldType(1).type, AdoType::Currency);
    EXPECT_TRUE(rows.value(0).isEmpty()) << "before the first row";
    QStringList seen;
    while (rows.next()) {
        // Each row becomes one comma-joined line. The stored -1 of 已交 reads as True and a date
        // without a time gives hour 00, so the first row is A1,12.5,03-01 00,True,1,A1.
        seen << QStringList{rows.value(0).toText(),
                            rows.value(u"金额"_s).toText(),
                            rows.value(2).isNull() ? u"Null"_s : rows.value(2).asDate().toString(u"MM-dd HH"_s),
                            rows.value(3).toText(),
                            QString::number(rows.integer(4)),
                            QString::fromUtf8(rows.utf8(0))}
                    .join(u',');
        // The text of a Null is empty, so the kind is checked as well: Null for A2, Currency for
        // the other two.
        EXPECT_EQ(rows.value(1).kind(), rows.isNull(1) ? Value::Kind::Null : Value::Kind::Currency);
    }
    EXPECT_FALSE(rows.error().isError());
    EXPECT_EQ(
        seen,
        (QStringList{u"A1,12.5,03-01 00,True,1,A1"_s, u"A2,,Null,False,2,A2"_s, u"B1,0.1,03-02 08,False,3,B1"_s}));
    EXPECT_FALSE(rows.next()) << "stays at the end";
    EXPECT_TRUE(rows.value(0).isEmpty());
}

TEST_F(ForwardReaderOnFile, RefusesWhatIsNotARowSource)
{
    struct Case {
        const char* sql;
        std::vector<Value> parameters;
    };
    // In turn: a mark without a value, a value without a mark, a statement that gives no rows, and
    // a table that does not exist.
    for (const Case& c : std::vector<Case>{
             {"SELECT * FROM 费 WHERE 次数 = ?", {}},
             {"SELECT * FROM 费", {Value(1)}},
             {"UPDATE 费 SET 次数 = 0", {}},
             {"SELECT * FROM 无此表", {}},
         }) {
        SCOPED_TRACE(c.sql);
        ForwardReader rows;
        EXPECT_TRUE(rows.open(wy::db::Sql::asWritten(QString::fromUtf8(c.sql), wy::db::Sql::Written::TestPlant{}), conn,
                              c.parameters)
                        .isError());
        EXPECT_FALSE(rows.isOpen());
        EXPECT_FALSE(rows.next());
    }
    ForwardReader zeros;
    // Had the UPDATE run, all three rows would hold 0 and the count would be 3.
    ASSERT_OK(zeros.open(u"SELECT Count(*) FROM 费 WHERE 次数 = 0", conn));
    ASSERT_TRUE(zeros.next());
    EXPECT_EQ(zeros.integer(0), 0) << "the refused UPDATE did not run";
}

TEST_F(ForwardReaderOnFile, HoldsTheReadLockOnlyWhileRowsRemain)
{
    const QString write = u"UPDATE 费 SET 次数 = 次数 + 1"_s;
    ForwardReader rows;
    ASSERT_OK(rows.open(u"SELECT 编号 FROM 费", conn));
    ASSERT_TRUE(rows.next());
    EXPECT_TRUE(other.execute(Sql::asWritten(write, Sql::Written::TestPlant{})).isError())
        << "a reader part way through blocks a writer's commit";
    while (rows.next()) {
    }
    // Reading to the end is enough to let the lock go; the reader has not been closed here.
    EXPECT_OK(other.execute(Sql::asWritten(write, Sql::Written::TestPlant{})));

    ASSERT_OK(rows.open(u"SELECT 编号 FROM 费", conn));
    ASSERT_TRUE(rows.next());
    rows.close();
    EXPECT_OK(other.execute(Sql::asWritten(write, Sql::Written::TestPlant{})));

    ASSERT_OK(rows.open(u"SELECT 编号 FROM 费", conn));
    ASSERT_TRUE(rows.next());
    ASSERT_OK(conn.close());
    EXPECT_FALSE(rows.next());
    EXPECT_TRUE(rows.error().isError()) << "the rows ended early, not normally";
}

// Run again with other values, the reader gives the rows of those values, as
// often as asked, and holds no lock between the runs once its rows ended.
TEST_F(ForwardReaderOnFile, RunAgainWithOtherValuesGivesTheirRows)
{
    ForwardReader rows;
    ASSERT_OK(rows.open(u"SELECT 次数 FROM 费 WHERE 编号 LIKE ?", conn, {Value(u"A%"_s)}));
    // Reads the current run to its end and checks that it ended normally, since next() answers
    // false for a failure too.
    const auto read = [&] {
        QStringList seen;
        while (rows.next())
            seen << rows.value(0).toText();
        EXPECT_OK(rows.error());
        return seen;
    };
    EXPECT_EQ(read(), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_FALSE(rows.next()) << "ended, it stays ended";
    EXPECT_OK(other.execute(u"UPDATE 费 SET 次数 = 次数 + 10")); // no lock held after the end
    // The UPDATE made the numbers 11, 12 and 13, so B% gives 13, Z% gives no row, and a1 finds A1
    // because case does not count.
    for (const auto& [pattern, expected] :
         {std::pair{u"B%"_s, QStringList{u"13"_s}}, {u"Z%"_s, QStringList{}}, {u"a1"_s, QStringList{u"11"_s}}}) {
        ASSERT_OK(rows.rerun({Value(pattern)}));
        EXPECT_EQ(read(), expected) << pattern.toStdString();
    }
    ASSERT_OK(rows.rerun({Value(u"A%"_s)}));
    ASSERT_TRUE(rows.next());
    EXPECT_TRUE(other.execute(u"UPDATE 费 SET 次数 = 0").isError()) << "part way through a run, the lock is held";
    EXPECT_TRUE(rows.rerun({}).isError()) << "as many values as marks";
}

TEST(ForwardReader, AnUntypedColumnTakesTheTypeOfItsFirstValue)
{
    Connection conn(nativeSqlite());
    ASSERT_OK(conn.openInMemory());
    ForwardReader rows;
    // The first row has only a Null to go by and stays Empty, 2.5 makes the column Double, and the
    // whole number 3 after it does not change that.
    ASSERT_OK(rows.open(u"SELECT NULL UNION ALL SELECT 2.5 UNION ALL SELECT 3", conn));
    QList<AdoType> types;
    while (rows.next())
        types << rows.fieldType(0).type;
    EXPECT_EQ(types, (QList<AdoType>{AdoType::Empty, AdoType::Double, AdoType::Double}));
}

} // namespace
} // namespace wy::db
