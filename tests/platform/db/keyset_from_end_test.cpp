// A list read by page reaches its last rows before the count: their keys are
// read by the list's order turned, and stand after the rows known from the
// first, counted from the end. Reading on from either stretch towards the
// other joins them, no row twice and none missing; the count, when it comes,
// places the rows between before them and keeps their bookmarks, or, where
// another workstation wrote them meanwhile, reads the list again.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/wait_until.h"
#include "test_database.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;

constexpr int ListRows = 1000; // many more than the keys read at open

QString line(Recordset& rs, long long position)
{
    return rs.valueAt(position, 0).toText() + u'|' + rs.valueAt(position, 1).toText();
}

// The rows known, in their positions.
QStringList known(Recordset& rs)
{
    QStringList rows;
    for (long long p = 0; p < rs.knownRecordCount(); ++p)
        rows << line(rs, p);
    return rows;
}

// Waits for the keys read apart to be taken in, which only the events do:
// until then the list knows the rows it knew.
bool takenIn(Recordset& rs, long long knownBefore)
{
    bool ended = false;
    const QObject told;
    QObject::connect(&rs, &Recordset::moreRecordsKnown, &told, [&ended] { ended = true; });
    if (!wy::test::waitUntil([&] { return !rs.readingAhead(); }) || rs.knownRecordCount() != knownBefore)
        return false;
    return wy::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return ended;
    });
}

class KeysFromTheEnd : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables({u"CREATE TABLE u (n DOUBLE NOT NULL, s TEXT(10) NOT NULL)"_s,
                                         u"CREATE INDEX u_n ON u (n)"_s, u"CREATE TABLE t (n DOUBLE, s TEXT(10))"_s}));
        // Three rows a value of n: runs of ties the keys order.
        for (const char* table : {"u", "t"})
            ASSERT_OK(database.run({u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                    "INSERT INTO %2 (n, s) SELECT i / 3, 'r' || i FROM c"_s.arg(ListRows)
                                        .arg(QString::fromLatin1(table))}));
        ASSERT_OK(database.open(conn));
    }

    // Every row of the list, counted first (ties stand in the order of their keys).
    QStringList whole(const Sql& sql)
    {
        Recordset all;
        EXPECT_OK(all.open(sql, conn, CursorType::Keyset, LockType::Optimistic));
        EXPECT_OK(all.settleRecordCount());
        return known(all);
    }

    void openPaged(Recordset& rs, const Sql& sql)
    {
        ASSERT_OK(rs.open(sql, conn, CursorType::Keyset, LockType::Optimistic));
        ASSERT_TRUE(rs.recordCountPending());
        ASSERT_TRUE(rs.readsLastRecords());
    }

    test::TestDatabase database{GetParam()};
    Connection conn;
};

const Sql Orders[] = {u"SELECT n, s FROM u ORDER BY n", u"SELECT n, s FROM u ORDER BY n DESC",
                      u"SELECT n, s FROM u ORDER BY s DESC", u"SELECT n, s FROM u ORDER BY n DESC, s"};

TEST_P(KeysFromTheEnd, TheLastRowsAndThoseBeforeThemJoinTheFirstWithoutTheCount)
{
    for (const Sql& sql : Orders) {
        SCOPED_TRACE(sql.text().toStdString());
        const QStringList expected = whole(sql);
        Recordset rs;
        openPaged(rs, sql);
        const long long first = rs.knownRecordCount();
        ASSERT_OK(rs.knowLastRecords(40));
        const long long fromEnd = rs.knownRecordsFromTheEnd();
        ASSERT_GE(fromEnd, 40);
        ASSERT_TRUE(rs.recordCountPending()) << "read without counting";
        ASSERT_EQ(rs.knownRecordCount(), first + fromEnd);
        EXPECT_EQ(known(rs), expected.mid(0, first) + expected.mid(ListRows - fromEnd));
        // Up from the end, a few rows at a time, until the stretches meet. On
        // a server the first read goes apart, taken in between events; so does
        // the second, which a longer read here overtakes, leaving it stale: dropped.
        int readApart = 0;
        for (int read = 0; read < ListRows && rs.knownRecordCount() < ListRows; ++read) {
            const long long before = rs.knownRecordCount();
            const bool apart =
                read < 2 && rs.knowRecordsBeforeApart(rs.bookmarkAt(before - rs.knownRecordsFromTheEnd()), 100);
            const bool overtaken = apart && read == 1;
            if (!apart || overtaken)
                ASSERT_OK(rs.knowRecordsBeforeTheEnd(overtaken ? 300 : 100));
            if (apart) {
                ++readApart;
                ASSERT_TRUE(takenIn(rs, overtaken ? rs.knownRecordCount() : before));
            }
            ASSERT_TRUE(rs.recordCountPending());
            ASSERT_GT(rs.knownRecordCount(), before);
            if (rs.knownRecordCount() < ListRows) {
                ASSERT_EQ(known(rs), expected.mid(0, first) + expected.mid(ListRows - rs.knownRecordsFromTheEnd()))
                    << "after read " << read;
            }
        }
        EXPECT_EQ(readApart, GetParam() == TestEngine::Postgres ? 2 : 0);
        EXPECT_EQ(known(rs), expected) << "no row twice, none missing";
        ASSERT_OK(rs.knowRecordsBeforeTheEnd(100));
        EXPECT_EQ(rs.knownRecordCount(), ListRows) << "joined, nothing is read on";
        bool reset = false;
        QObject::connect(&rs, &Recordset::rowsReset, [&reset] { reset = true; });
        ASSERT_OK(rs.settleRecordCount());
        QCoreApplication::processEvents();
        EXPECT_FALSE(reset) << "the rows known are the whole read's";
        EXPECT_EQ(known(rs), expected);
    }
}

TEST_P(KeysFromTheEnd, TheFirstRowsReadOnJoinTheLast)
{
    const Sql sql = Orders[3];
    const QStringList expected = whole(sql);
    Recordset rs;
    openPaged(rs, sql);
    ASSERT_OK(rs.knowLastRecords(300));
    for (int read = 0; read < ListRows && rs.knownRecordCount() < ListRows; ++read) {
        const long long before = rs.knownRecordCount();
        ASSERT_OK(rs.knowMoreRecords(100));
        ASSERT_GT(rs.knownRecordCount(), before);
    }
    EXPECT_EQ(known(rs), expected);
    ASSERT_OK(rs.knowMoreRecords(100));
    EXPECT_EQ(rs.knownRecordCount(), ListRows);
    ASSERT_TRUE(rs.recordCountPending());
}

// The count places the rows between before those read from the end: their
// bookmarks, the marks over them and the row the cursor stands on stay theirs.
TEST_P(KeysFromTheEnd, TheCountKeepsTheRowsReadFromTheEnd)
{
    const Sql sql = Orders[1];
    const QStringList expected = whole(sql);
    Recordset rs;
    openPaged(rs, sql);
    ASSERT_OK(rs.knowLastRecords(40));
    const long long fromEnd = rs.knownRecordsFromTheEnd();
    const long long last = rs.knownRecordCount() - 1;
    const Bookmark lastRow = rs.bookmarkAt(last);
    const Bookmark firstFromEnd = rs.bookmarkAt(last + 1 - fromEnd);
    const BookmarkSet marks = rs.bookmarksBetween(last - 9, last);
    const BookmarkSet acrossTheGap = rs.bookmarksBetween(0, last);
    ASSERT_OK(rs.setBookmark(firstFromEnd));
    ASSERT_OK(rs.settleRecordCount());
    EXPECT_EQ(rs.recordCount(), ListRows);
    EXPECT_EQ(rs.positionOf(lastRow), ListRows - 1);
    EXPECT_EQ(rs.positionOf(firstFromEnd), ListRows - fromEnd);
    EXPECT_EQ(rs.bookmark(), firstFromEnd) << "the cursor stays on its row";
    EXPECT_EQ(rs.currentPosition(), ListRows - fromEnd);
    EXPECT_EQ(line(rs, rs.positionOf(firstFromEnd)), expected[ListRows - fromEnd]);
    const std::vector<Recordset::PositionRun> marked = rs.positionsOf(marks);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].begin, ListRows - 10);
    EXPECT_EQ(marked[0].end, ListRows);
    // The rows known then, not those between that came since.
    EXPECT_EQ(rs.rowsIn(acrossTheGap), last + 1);
    EXPECT_EQ(known(rs), expected);
}

// Another workstation's writes between the two reads and the count: a row
// added between the stretches comes with the count, the rows read from the
// end keeping their bookmarks; a row read from the end deleted meanwhile has
// the list read again.
TEST_P(KeysFromTheEnd, WritesBeforeTheCount)
{
    const Sql sql = Orders[0];
    struct Case {
        const char* name;
        QString write;
        bool readAgain;
    } cases[] = {
        {"a row added between", u"INSERT INTO u (n, s) VALUES (150.5, 'new')"_s, false},
        {"a row read from the end deleted", u"DELETE FROM u WHERE s = 'r999'"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        openPaged(rs, sql);
        ASSERT_OK(rs.knowLastRecords(40));
        const Bookmark lastRow = rs.bookmarkAt(rs.knownRecordCount() - 1);
        const QString lastLine = line(rs, rs.knownRecordCount() - 1);
        ASSERT_OK(database.run({c.write}));
        bool reset = false;
        QObject::connect(&rs, &Recordset::rowsReset, [&reset] { reset = true; });
        ASSERT_OK(rs.settleRecordCount());
        QCoreApplication::processEvents();
        EXPECT_EQ(reset, c.readAgain);
        const QStringList expected = whole(sql);
        EXPECT_EQ(known(rs), expected);
        if (!c.readAgain) {
            EXPECT_EQ(rs.positionOf(lastRow), ListRows);
            EXPECT_EQ(line(rs, ListRows), lastLine);
        }
        ASSERT_OK(database.run({u"DELETE FROM u WHERE s = 'new'"_s}));
        ASSERT_OK(database.run({u"INSERT INTO u (n, s) SELECT 333, 'r999' WHERE NOT EXISTS "
                                "(SELECT 1 FROM u WHERE s = 'r999')"_s}));
    }
}

// The last rows' keys and their last page's rows are read ahead apart, on a
// file too, and Ctrl+End takes them as those reads gave them: another
// workstation's write since shows as the list's rules say, a row deleted
// above that page shown as deleted in its place, a row added not among them;
// the count then reads the list again. A file's reader holds the file only
// while it reads: another workstation writes at once right after each read.
TEST_P(KeysFromTheEnd, TheLastRowsReadAheadShowWritesSince)
{
    Connection writer;
    ASSERT_OK(database.open(writer));
    writer.setBusyTimeout(0); // a read lock left behind fails the write at once
    std::atomic<int> refused = 0;
    conn.setReadAheadForTests([&] {
        refused += writer.execute(u"UPDATE t SET n = n WHERE s = 'r1'").isError() ? 1 : 0;
        return true;
    });
    const auto noHook = qScopeGuard([this] { conn.setReadAheadForTests({}); });
    const Sql sql = Orders[0];
    struct Case {
        const char* name;
        QString write;
        int fromTheLast;   // the row looked at, counted from the last
        QString readAhead; // its s, Null shown as empty
        QString undo;
    } cases[] = {
        {"a row above the last page deleted", u"DELETE FROM u WHERE s = 'r900'"_s, 100, u""_s,
         u"INSERT INTO u (n, s) VALUES (300, 'r900')"_s},
        {"a row added after the last", u"INSERT INTO u (n, s) VALUES (400, 'new')"_s, 0, u"r1000"_s,
         u"DELETE FROM u WHERE s = 'new'"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        openPaged(rs, sql);
        bool arrived = false;
        QEventLoop waiting;
        QObject::connect(&rs, &Recordset::rowsReadAhead, &waiting, [&] {
            arrived = true;
            waiting.quit();
        });
        ASSERT_TRUE(rs.readsApart());
        EXPECT_EQ(rs.readsAheadApart(), GetParam() == TestEngine::Postgres) << "the grid's reads ahead too";
        QTimer::singleShot(60000, &waiting, &QEventLoop::quit); // against a hang only
        waiting.exec();
        ASSERT_TRUE(arrived) << "the last rows' keys read ahead never came";
        ASSERT_TRUE(wy::test::waitUntil([&rs] {
            QCoreApplication::processEvents();
            return !rs.readingAhead();
        })) << "their last page never came";
        EXPECT_EQ(refused, 0) << "the file held after a read ahead";
        EXPECT_OK(writer.execute(u"UPDATE t SET n = n WHERE s = 'r2'")); // nor once read ahead
        ASSERT_OK(database.run({c.write}));
        ASSERT_OK(rs.knowLastRecords(200));
        const long long last = rs.knownRecordCount() - 1;
        EXPECT_EQ(rs.valueAt(last - c.fromTheLast, 1).toText(), c.readAhead);
        bool reset = false;
        QObject::connect(&rs, &Recordset::rowsReset, [&reset] { reset = true; });
        ASSERT_OK(rs.settleRecordCount());
        QCoreApplication::processEvents();
        EXPECT_TRUE(reset) << "the rows read ahead are not the whole read's last";
        EXPECT_EQ(known(rs), whole(sql));
        ASSERT_OK(database.run({c.undo}));
    }
}

// Read again apart before the count, the list carries marks on the rows
// read from the end to the same rows, and stands on its row there.
TEST_P(KeysFromTheEnd, AReadAgainApartCarriesTheMarksOnTheRowsFromTheEnd)
{
    Recordset rs;
    openPaged(rs, Orders[0]);
    ASSERT_OK(rs.knowLastRecords(40));
    const long long last = rs.knownRecordCount() - 1;
    const BookmarkSet marks = rs.bookmarksBetween(last - 4, last);
    ASSERT_OK(rs.setBookmark(rs.bookmarkAt(last - 2)));
    std::optional<Recordset::Reread> told;
    QEventLoop waiting;
    ASSERT_TRUE(rs.requeryApart(
        {}, [&marks] { return std::vector<BookmarkSet>{marks}; },
        [&](Recordset::Reread reread) {
            told = std::move(reread);
            waiting.quit();
        }));
    QTimer::singleShot(60000, &waiting, &QEventLoop::quit); // against a hang only
    waiting.exec();
    ASSERT_TRUE(told.has_value());
    ASSERT_FALSE(told->error.isError());
    ASSERT_EQ(told->carried.size(), 1u);
    const std::vector<Recordset::PositionRun> carried = rs.positionsOf(told->carried[0]);
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].begin, ListRows - 5);
    EXPECT_EQ(carried[0].end, ListRows);
    EXPECT_EQ(rs.currentPosition(), ListRows - 3);
}

// A reading apart taken in after the rows known changed under it (the count
// came, rows were read on from either stretch) still finds the rows it
// carries, the current row and the row in view among the rows read again by
// their keys, wherever those rows stand by then.
TEST_P(KeysFromTheEnd, AReadAgainApartFindsItsRowsHoweverTheRowsKnownChangedMeanwhile)
{
    struct Case {
        const char* name;
        std::function<void(Recordset&)> meanwhile; // before the reading is taken in
    };
    const Case cases[] = {
        {"nothing", [](Recordset&) {}},
        {"the count", [](Recordset& rs) { ASSERT_OK(rs.settleRecordCount()); }},
        {"the rows before the last read", [](Recordset& rs) { ASSERT_OK(rs.knowRecordsBeforeTheEnd(100)); }},
        {"the rows after the first read", [](Recordset& rs) { ASSERT_OK(rs.knowMoreRecords(100)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        openPaged(rs, Orders[0]);
        ASSERT_OK(rs.knowLastRecords(40));
        const long long last = rs.knownRecordCount() - 1;
        BookmarkSet marks = rs.bookmarksBetween(1, 3);
        marks |= rs.bookmarksBetween(last - 4, last);
        ASSERT_OK(rs.setBookmark(rs.bookmarkAt(last - 2)));
        rs.keepInView(rs.bookmarkAt(last - 10));
        std::optional<Recordset::Reread> told;
        QEventLoop waiting;
        ASSERT_TRUE(rs.requeryApart(
            {}, [&marks] { return std::vector<BookmarkSet>{marks}; },
            [&](Recordset::Reread reread) {
                told = std::move(reread);
                waiting.quit();
            }));
        // Taken in among the events only: whatever changes here comes before.
        c.meanwhile(rs);
        QTimer::singleShot(60000, &waiting, &QEventLoop::quit); // against a hang only
        waiting.exec();
        ASSERT_TRUE(told.has_value());
        ASSERT_FALSE(told->error.isError());
        ASSERT_EQ(told->carried.size(), 1u);
        std::vector<std::pair<long long, long long>> carried;
        for (const Recordset::PositionRun& run : rs.positionsOf(told->carried[0]))
            carried.emplace_back(run.begin, run.end);
        EXPECT_EQ(carried, (std::vector<std::pair<long long, long long>>{{1, 4}, {ListRows - 5, ListRows}}));
        EXPECT_EQ(rs.currentPosition(), ListRows - 3);
        EXPECT_EQ(rs.positionOf(rs.rowInView()), ListRows - 11);
    }
}

// A count that finds the rows known were not the whole read's (another
// workstation wrote among them) reads the list again: it tells at once how
// every row the list held stands now, by its key, so that marks stay on
// their rows; the current row and the row in view stay on theirs, a row gone
// is gone.
TEST_P(KeysFromTheEnd, ACountThatReadsTheListAgainKeepsItsRowsOnTheirRows)
{
    Recordset rs;
    openPaged(rs, Orders[0]);
    ASSERT_OK(rs.knowLastRecords(40));
    const long long last = rs.knownRecordCount() - 1;
    const QString currentRow = line(rs, last - 2);
    const QString rowInView = line(rs, last - 10);
    const QString markedFirst = line(rs, 2);
    ASSERT_OK(rs.setBookmark(rs.bookmarkAt(last - 2)));
    rs.keepInView(rs.bookmarkAt(last - 10));
    BookmarkSet marks = rs.bookmarksBetween(2, 2);
    marks |= rs.bookmarksBetween(last - 1, last);
    const QString goneRow = line(rs, last);
    // Another workstation deletes the last row: the rows read from the end are not the whole read's last.
    ASSERT_OK(database.run({u"DELETE FROM u WHERE s = '%1'"_s.arg(goneRow.section(u'|', 1))}));
    BookmarkSet carried;
    bool readAgain = false;
    QObject::connect(&rs, &Recordset::rowsReadAgain, [&](const Recordset::RowsReadAgain& again) {
        readAgain = true;
        carried = again.now(marks);
    });
    ASSERT_OK(rs.settleRecordCount());
    QCoreApplication::processEvents();
    ASSERT_TRUE(readAgain) << "told as a list read again";
    EXPECT_EQ(rs.recordCount(), ListRows - 1);
    EXPECT_EQ(line(rs, rs.currentPosition()), currentRow);
    EXPECT_EQ(line(rs, rs.positionOf(rs.rowInView())), rowInView);
    QStringList marked;
    for (const Recordset::PositionRun& run : rs.positionsOf(carried))
        for (long long p = run.begin; p < run.end; ++p)
            marked << line(rs, p);
    EXPECT_EQ(marked, (QStringList{markedFirst, line(rs, ListRows - 2)})) << "the mark of the row gone goes with it";
}

TEST_P(KeysFromTheEnd, AnOrderThatCannotBeSoughtIsNotReadFromTheEnd)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n, s FROM t ORDER BY n", conn, CursorType::Keyset, LockType::Optimistic));
    // A server places Null otherwise than the file does.
    EXPECT_EQ(rs.readsLastRecords(), GetParam() == TestEngine::Sqlite);
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysFromTheEnd, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
