// A recordset opened as a keyset cursor reads its keys at open and fetches
// rows by page: it must show exactly what a snapshot shows, write as a
// snapshot writes, and leave the file free for other workstations meanwhile.
#include "db_test_support.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/wait_until.h"
#include "support/written_test_plant.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

constexpr int KeysetRows = 300; // several pages

class KeysetRecordset : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(u"keyset.ZQ"_s);
        ASSERT_OK(createFileWith(
            path,
            {
                "CREATE TABLE 户 (编号 TEXT(10) COLLATE NOCASE, 名称 TEXT(20) COLLATE NOCASE, 面积 CURRENCY REAL, "
                "类型 TEXT(4) COLLATE NOCASE)",
                "CREATE TABLE 类 (类型 TEXT(4) COLLATE NOCASE PRIMARY KEY, 类名 TEXT(10))",
                "INSERT INTO 类 VALUES ('A', '甲'), ('B', '乙')",
                "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300) "
                "INSERT INTO 户 SELECT printf('H%04d', i), '住户' || (i % 37), i * 1.5, "
                "CASE i % 3 WHEN 0 THEN 'A' WHEN 1 THEN 'B' ELSE 'C' END FROM c",
            }));
        ASSERT_OK(conn.openFile(path));
        ASSERT_OK(other.openFile(path));
        other.setBusyTimeout(0); // a lock left behind fails the other's write at once
    }

    // Every value by place, then by moving: what a grid and a loop see.
    static QStringList dump(Recordset& rs)
    {
        QStringList rows;
        for (long long p = 0; p < rs.recordCount(); ++p) {
            QStringList cells;
            for (int f = 0; f < rs.fieldCount(); ++f)
                cells << rs.valueAt(p, f).toText();
            rows << cells.join(u'|');
        }
        for (wy::db::firstRow(rs); !rs.eof(); wy::db::nextRow(rs))
            rows << rs.value(0).toText();
        return rows;
    }

    // The same, read from the last row back first (as Ctrl+End and page ups
    // from there read a list).
    static QStringList dumpFromTheEnd(Recordset& rs)
    {
        QStringList rows;
        for (long long p = rs.recordCount() - 1; p >= 0; --p) {
            QStringList cells;
            for (int f = 0; f < rs.fieldCount(); ++f)
                cells << rs.valueAt(p, f).toText();
            rows.prepend(cells.join(u'|'));
        }
        for (wy::db::firstRow(rs); !rs.eof(); wy::db::nextRow(rs))
            rows << rs.value(0).toText();
        return rows;
    }

    QTemporaryDir dir;
    QString path;
    Connection conn;
    Connection other;
};

TEST_F(KeysetRecordset, ShowsWhatASnapshotShows)
{
    for (const char* sql : {
             "SELECT * FROM 户",
             "SELECT 名称, 编号, 面积 * 2 AS 双 FROM 户 WHERE 类型 <> 'A' ORDER BY 名称 DESC, 编号",
             "SELECT 户.编号, 类.类名 FROM 户 LEFT JOIN 类 ON 户.类型 = 类.类型 ORDER BY 户.面积 DESC",
             "SELECT 户.编号, 类.类名 FROM 户 INNER JOIN 类 ON 类.类型 = 户.类型 ORDER BY 户.编号", // 类 by its key
             "SELECT 类.类名, 户.编号 FROM 类 INNER JOIN 户 ON 户.类型 = 类.类型 ORDER BY 类.类名, 户.编号", // many 户
                                                                                                             // a 类
             "SELECT TOP 20 编号 FROM 户 ORDER BY 编号 DESC", // read whole: no key fetches a row of a TOP
             "SELECT 类型, Count(*) AS 户数 FROM 户 GROUP BY 类型",
             "SELECT * FROM 户 WHERE 编号 = 'none'",
         }) {
        SCOPED_TRACE(sql);
        Recordset snapshot;
        Recordset keyset;
        Recordset fromTheEnd;
        ASSERT_OK(snapshot.open(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}), conn,
                                CursorType::Static));
        ASSERT_OK(keyset.open(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}), conn,
                              CursorType::Keyset));
        ASSERT_OK(fromTheEnd.open(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}),
                                  conn, CursorType::Keyset));
        ASSERT_EQ(keyset.fieldCount(), snapshot.fieldCount());
        for (int f = 0; f < keyset.fieldCount(); ++f) {
            EXPECT_EQ(keyset.field(f).name(), snapshot.field(f).name());
            EXPECT_EQ(keyset.field(f).type(), snapshot.field(f).type());
        }
        EXPECT_EQ(dump(keyset), dump(snapshot));
        EXPECT_EQ(dumpFromTheEnd(fromTheEnd), dump(snapshot));
    }
}

// Rows read ahead (a grid reads the screens beside the one shown while it
// waits for a key) are read then, as they are then, and no others: what
// another workstation writes afterwards shows only in the rows not read yet.
// Reading ahead counts nothing and leaves no statement stepping.
TEST_F(KeysetRecordset, RowsReadAheadAreReadThenAndNoOthers)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT 编号, 名称 FROM 户 ORDER BY 编号", conn, CursorType::Keyset));
    const auto readAhead = [&](long long first, long long last) {
        rs.readAhead(first, last);
        // Taken in, and so is what taking them in asks next (the last rows'
        // page once their keys are in): the reader idle with nothing left to
        // take in, no read of it holds the file when the other writes.
        EXPECT_TRUE(wy::test::waitUntil([&] {
            if (rs.readingAhead())
                return false;
            QCoreApplication::processEvents(); // each read was told before it counted as done
            return !rs.readingAhead();
        }));
    };
    readAhead(100, 110);
    EXPECT_TRUE(rs.recordCountPending());
    ASSERT_OK(other.execute(u"UPDATE 户 SET 名称 = '新' WHERE 编号 IN ('H0101', 'H0111', 'H0250')"));
    EXPECT_EQ(rs.valueAt(100, 1).toText(), u"住户27"_s);
    EXPECT_EQ(rs.valueAt(110, 1).toText(), u"住户0"_s);
    EXPECT_EQ(rs.valueAt(249, 1).toText(), u"新"_s) << "not read ahead: read when first shown";

    readAhead(KeysetRows - 5, KeysetRows + 100); // not known yet: reading ahead waits for no count
    EXPECT_TRUE(rs.recordCountPending());
    ASSERT_EQ(rs.recordCount(), KeysetRows);
    readAhead(KeysetRows - 5, KeysetRows + 100); // past the end: the rows there are
    ASSERT_OK(other.execute(u"UPDATE 户 SET 名称 = '后' WHERE 编号 = 'H0300'"));
    EXPECT_EQ(rs.valueAt(KeysetRows - 1, 1).toText(), u"住户4"_s);
    EXPECT_EQ(rs.recordCount(), KeysetRows);
}

TEST_F(KeysetRecordset, BookmarksFindAndPositionsWorkAcrossPages)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT * FROM 户 ORDER BY 编号 DESC", conn, CursorType::Keyset));
    ASSERT_EQ(rs.recordCount(), KeysetRows);
    ASSERT_OK(rs.find(u"编号 = 'h0042'"_s)); // compared without regard to case
    EXPECT_EQ(rs.currentPosition(), KeysetRows - 42);
    const Bookmark mark = rs.bookmark();
    ASSERT_OK(rs.find(u"名称"_s, FindOp::Like, Value(u"住户5"_s)));
    EXPECT_EQ(rs.bookmark(), mark) << "a find starts at the current row";
    ASSERT_OK(rs.moveNext());
    ASSERT_OK(rs.find(u"名称"_s, FindOp::Like, Value(u"住户5"_s)));
    EXPECT_EQ(rs.value(u"编号"_s).toText(), u"H0005"_s) << "the next match after H0042";
    ASSERT_OK(rs.moveFirst());
    ASSERT_OK(rs.setBookmark(mark));
    EXPECT_EQ(rs.value(u"编号"_s).toText(), u"H0042"_s);
    ASSERT_OK(rs.find(u"编号 = 'none'"_s));
    EXPECT_TRUE(rs.eof());
    ASSERT_OK(rs.move(-10));
    EXPECT_EQ(rs.value(0).toText(), u"H0010"_s);
    const std::unique_ptr<Recordset> other = rs.clone();
    ASSERT_OK(other->find(u"编号 = 'H0001'"_s));
    EXPECT_EQ(other->currentPosition(), KeysetRows - 1) << "a clone finds on its own";
    EXPECT_EQ(rs.value(0).toText(), u"H0010"_s);
}

// The rows a find stops at, gathered in one pass, are those repeated finds
// reach, whether the rows are read by page or whole.
TEST_F(KeysetRecordset, BookmarksWhereAFindStops)
{
    for (const CursorType cursor : {CursorType::Keyset, CursorType::Static}) {
        Recordset rs;
        ASSERT_OK(rs.open(u"SELECT 编号, 名称, 类型 FROM 户 ORDER BY 名称, 编号", conn, cursor));
        ASSERT_OK(rs.move(5));
        std::vector<Bookmark> found;
        ASSERT_OK(rs.bookmarksWhere(u"类型"_s, FindOp::Equal, Value(u"a"_s), found));
        EXPECT_EQ(rs.currentPosition(), 5) << "the cursor stays";
        std::vector<Bookmark> stepped;
        for (wy::db::firstRow(rs); rs.find(u"类型 = 'a'"_s).isError() == false && !rs.eof(); wy::db::nextRow(rs))
            stepped.push_back(rs.bookmark());
        EXPECT_EQ(found.size(), std::size_t(KeysetRows / 3));
        EXPECT_EQ(found, stepped);
        EXPECT_TRUE(rs.bookmarksWhere(u"none"_s, FindOp::Equal, Value(1), found).isError());
    }
}

// Rows read by key come as the statement gives them now: a row another
// workstation changed with its new values, one it deleted as gone, and the
// others as reading them by position gives them. Through the statement
// narrowed to some fields, bound to values of its own, the same rows come
// with the same values of those fields, the others Null, and a row its own
// condition leaves out as gone; a statement that names its rows by other keys
// is not used.
TEST_F(KeysetRecordset, RowsReadByKeyComeAsTheStatementGivesThemNow)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT 编号, 名称, 面积 FROM 户 WHERE 面积 > ? ORDER BY 名称, 编号", conn, CursorType::Keyset,
                      LockType::Optimistic, {Value(0)}));
    const long long count = rs.recordCount();
    ASSERT_OK(other.execute(u"UPDATE 户 SET 面积 = 7 WHERE 编号 = 'H0100'"));
    ASSERT_OK(other.execute(u"DELETE FROM 户 WHERE 编号 = 'H0200'"));
    const BookmarkSet every = rs.bookmarksBetween(0, count - 1);

    const auto read = [&](const SqlFragment& narrowed) {
        std::map<long long, std::vector<Value>> rows;
        std::set<long long> gone;
        EXPECT_OK(rs.readRows(every, narrowed, [&](Bookmark row, const Recordset::RowValues* values) {
            const long long position = rs.positionOf(row);
            EXPECT_FALSE(rows.contains(position) || gone.contains(position)) << "each row once";
            if (values)
                rows[position] = {(*values)(0), (*values)(1), (*values)(2)};
            else
                gone.insert(position);
        }));
        return std::pair{rows, gone};
    };
    const auto [plain, gone] = read({});
    ASSERT_EQ((long long)plain.size(), count - 1);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_TRUE(rs.valueAt(*gone.begin(), 1).isNull()) << "shown as deleted";
    for (const auto& [position, values] : plain) {
        for (int f = 0; f < 3; ++f)
            ASSERT_EQ(values[f].toText(), rs.valueAt(position, f).toText()) << position << ' ' << f;
    }
    EXPECT_EQ(plain.at(rs.positionOf(rs.bookmarkAt(0)))[0].toText(), rs.valueAt(0, 0).toText());

    SqlFragment narrowedBy(u"SELECT 编号, 名称 FROM 户");
    narrowedBy.bind(u" WHERE 面积 > ", Value(0));
    SqlFragment leavingOne = narrowedBy;
    leavingOne.bind(u" AND 编号 <> ", Value(u"H0150"_s));
    const Sql order = u" ORDER BY 名称, 编号";
    narrowedBy += order;
    leavingOne += order;
    const auto [narrowed, narrowedGone] = read(narrowedBy);
    EXPECT_EQ(narrowedGone, gone);
    ASSERT_EQ(narrowed.size(), plain.size());
    for (const auto& [position, values] : plain) {
        EXPECT_EQ(narrowed.at(position)[0].toText(), values[0].toText()) << position;
        EXPECT_EQ(narrowed.at(position)[1].toText(), values[1].toText()) << position;
        EXPECT_TRUE(narrowed.at(position)[2].isNull()) << position;
    }
    const auto [leftOut, leftOutGone] = read(leavingOne);
    std::set<long long> goneWithIt = gone;
    for (long long position = 0; position < count; ++position)
        if (rs.valueAt(position, 0).toText() == u"H0150"_s)
            goneWithIt.insert(position);
    ASSERT_EQ(goneWithIt.size(), gone.size() + 1);
    EXPECT_EQ(leftOutGone, goneWithIt);
    EXPECT_EQ(leftOut.size(), plain.size() - 1);
    const auto [otherKeys, otherGone] = read(SqlFragment(u"SELECT 类型 AS 编号, 类名 AS 名称 FROM 类 ORDER BY 类型"));
    EXPECT_EQ(otherGone, gone);
    ASSERT_EQ(otherKeys.size(), plain.size());
    for (const auto& [position, values] : plain)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(otherKeys.at(position)[f].toText(), values[f].toText()) << position << ' ' << f;
}

TEST_F(KeysetRecordset, OtherWorkstationsWriteWhileTheListIsOpen)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT 编号, 名称 FROM 户 ORDER BY 编号", conn, CursorType::Keyset));
    EXPECT_EQ(rs.value(1).toText(), u"住户1"_s);
    EXPECT_EQ(rs.valueAt(100, 0).toText(), u"H0101"_s);
    ASSERT_OK(other.execute(u"UPDATE 户 SET 名称 = '新' WHERE 编号 IN ('H0001', 'H0201')"));
    ASSERT_OK(other.execute(u"DELETE FROM 户 WHERE 编号 = 'H0202'"));
    ASSERT_OK(other.execute(u"INSERT INTO 户 (编号) VALUES ('H0000')"));

    EXPECT_EQ(rs.value(1).toText(), u"住户1"_s) << "a fetched row shows what it showed";
    EXPECT_EQ(rs.valueAt(200, 1).toText(), u"新"_s) << "a row fetched later shows it as it is";
    EXPECT_TRUE(rs.valueAt(201, 0).isNull()) << "a row deleted before it was fetched reads as Null";
    EXPECT_EQ(rs.recordCount(), KeysetRows) << "the keys stay as read";
    // Finding reads the rows in a pass of its own, which leaves no lock behind either.
    ASSERT_OK(other.execute(u"UPDATE 户 SET 名称 = '再' WHERE 编号 = 'H0300'"));
    ASSERT_OK(rs.find(u"名称 = '再'"_s));
    EXPECT_EQ(rs.currentPosition(), KeysetRows - 1);
    ASSERT_OK(other.execute(u"UPDATE 户 SET 名称 = '又' WHERE 编号 = 'H0300'"));

    ASSERT_OK(rs.requery());
    EXPECT_EQ(rs.recordCount(), KeysetRows);
    EXPECT_EQ(rs.value(0).toText(), u"H0000"_s);
    EXPECT_EQ(rs.valueAt(1, 1).toText(), u"新"_s);
}

// A pass over every row of a long list keeps only the latest pages it
// fetched: the rows it let go of read again as they are now, every value
// still as a snapshot shows it. The current row of every cursor stays as it
// was read, so that the optimistic lock still sees what another workstation
// wrote meanwhile.
TEST_F(KeysetRecordset, APassOverALongListKeepsOnlyItsLatestPages)
{
    constexpr int LongRows = 5000; // many more pages than a list keeps
    {
        Connection setup(nativeSqlite());
        ASSERT_OK(setup.openFile(path));
        ASSERT_OK(setup.execute(u"CREATE TABLE 长 (编号 TEXT(10) COLLATE NOCASE, 名称 TEXT(20))"));
        ASSERT_OK(setup.execute(
            Sql::asWritten(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                           "WHERE i < %1) INSERT INTO 长 SELECT printf('L%05d', i), '名' || i FROM c"_s.arg(LongRows),
                           Sql::Written::TestPlant{})));
    }
    const QString sql = u"SELECT 编号, 名称 FROM 长 ORDER BY 编号"_s;
    Recordset rs;
    ASSERT_OK(rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), conn, CursorType::Keyset,
                      LockType::Optimistic));
    ASSERT_OK(rs.move(1)); // current: L00002, read now
    Recordset snapshot;
    ASSERT_OK(snapshot.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), conn, CursorType::Static));
    EXPECT_EQ(dump(*rs.clone()), dump(snapshot)) << "every value across the pages let go of";

    ASSERT_OK(other.execute(u"UPDATE 长 SET 名称 = '别人' WHERE 编号 IN ('L00101', 'L00002')"));
    EXPECT_EQ(rs.valueAt(100, 1).toText(), u"别人"_s) << "let go of, and read again as it is now";
    EXPECT_EQ(rs.value(1).toText(), u"名2"_s) << "the current row stays as it was read";
}

// Only the keys of the first screens are read at open; the others follow in
// one read of the whole list (a grid has it made once it has drawn the first
// screen, a count asks for it at once). The list is the rows of that read from
// then on: rows others delete afterwards keep their places and show as
// deleted (their fields Null); rows others write before it are in it as
// written, the first screens read again where they differ.
TEST_F(KeysetRecordset, TheListIsTheRowsOfOneReadWhateverOthersWriteAfterIt)
{
    struct Case {
        const char* name;
        std::vector<const char*> writes;
        QStringList deleted; // the 编号 of the rows the writes delete
    };
    const Case cases[] = {
        {"nothing changed", {}, {}},
        {"a row added before", {"INSERT INTO 户 (编号) VALUES ('H0000')"}, {}},
        {"a row deleted before", {"DELETE FROM 户 WHERE 编号 = 'H0010'"}, {u"H0010"_s}},
        {"one added and one deleted before",
         {"INSERT INTO 户 (编号) VALUES ('H0000')", "DELETE FROM 户 WHERE 编号 = 'H0010'"},
         {u"H0010"_s}},
        {"the last key of the first read deleted", {"DELETE FROM 户 WHERE 编号 = 'H0256'"}, {u"H0256"_s}},
        {"a row deleted after", {"DELETE FROM 户 WHERE 编号 = 'H0280'"}, {u"H0280"_s}},
    };
    const auto rowsFrom250 = [&] {
        Recordset plain;
        EXPECT_OK(plain.open(u"SELECT 编号 FROM 户 ORDER BY 编号", conn, CursorType::Static));
        QStringList rows;
        for (long long p = 250; p < plain.recordCount(); ++p)
            rows << plain.valueAt(p, 0).toText();
        return rows;
    };
    for (const Case& c : cases) {
        for (const bool countFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (countFirst ? ", counted first" : ", counted after"));
            ASSERT_OK(conn.execute(u"DELETE FROM 户 WHERE 编号 = 'H0000'"));
            QStringList expected = rowsFrom250();
            Recordset rs;
            ASSERT_OK(rs.open(u"SELECT 编号 FROM 户 ORDER BY 编号", conn, CursorType::Keyset));
            EXPECT_TRUE(rs.recordCountPending());
            if (countFirst) {
                EXPECT_EQ(rs.recordCount(), KeysetRows);
            }
            for (const char* write : c.writes)
                ASSERT_OK(other.execute(Sql::asWritten(QString::fromUtf8(write), Sql::Written::TestPlant{})));
            if (countFirst) {
                for (const QString& gone : c.deleted)
                    if (expected.contains(gone))
                        expected[expected.indexOf(gone)] = QString();
            } else {
                expected = rowsFrom250();
            }
            QStringList shown;
            for (long long p = 250; p < rs.recordCount(); ++p)
                shown << rs.valueAt(p, 0).toText();
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(rs.recordCount(), 250 + expected.size());
            ASSERT_OK(rs.find(u"编号 = 'H0300'"_s));
            EXPECT_EQ(rs.currentPosition(), expected.indexOf(u"H0300"_s) + 250);
            rs.close();
            ASSERT_OK(conn.execute(u"DELETE FROM 户 WHERE 编号 = 'H0000'"));
            for (const char* restore : {"H0010", "H0256", "H0280"})
                ASSERT_OK(conn.execute(
                    Sql::asWritten(u"INSERT INTO 户 (编号) SELECT '%1' WHERE NOT EXISTS "
                                   "(SELECT * FROM 户 WHERE 编号 = '%1')"_s.arg(QString::fromUtf8(restore)),
                                   Sql::Written::TestPlant{})));
        }
    }
}

// The rest of a list's keys that came with other first rows than those shown
// read the list again as a requery does, told once the events before are
// handled. Read again meanwhile (a requery, a marking's read taken in), the
// list tells only that read: a late reset of the read it replaced would drop
// what was done with the new one (a marking's marks), a late count would say
// the keys of a list still reading them are in.
TEST_F(KeysetRecordset, NothingIsToldOfAReadTheListHasSinceReplaced)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT 编号 FROM 户 ORDER BY 编号", conn, CursorType::Keyset));
    ASSERT_TRUE(rs.recordCountPending());
    ASSERT_OK(other.execute(u"INSERT INTO 户 (编号) VALUES ('H0000')")); // before the rows shown
    ASSERT_EQ(rs.recordCount(), KeysetRows + 1);
    ASSERT_OK(rs.requery());
    ASSERT_TRUE(rs.recordCountPending());
    QStringList told;
    QObject::connect(&rs, &Recordset::rowsReset, [&] { told << u"reset"_s; });
    QObject::connect(&rs, &Recordset::recordCountArrived, [&] { told << u"counted"_s; });
    QCoreApplication::processEvents();
    EXPECT_EQ(told, QStringList());
    EXPECT_TRUE(rs.recordCountPending());
}

} // namespace
} // namespace wy::db
