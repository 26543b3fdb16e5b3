// A list reads the rows beside those shown: on a server on a thread of its
// own, over a reader of its own, taking them in between events; on a file
// at once, but for rows a key is about to show before the count. Either way
// a row read ahead shows as it was when read, unless the list's rows were
// numbered anew (its whole keys taken in) before it was
// taken in, when it shows as it is now; while the list's own connection
// writes in a transaction, which a reader would not see, the rows are read
// on that connection at once, and read again once that transaction ends.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/wait_until.h"
#include "test_database.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;

constexpr int Rows = 300; // more than the keys read at open

class KeysetReadAhead : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createIdTable(Rows));
        ASSERT_OK(database.open(conn));
        ASSERT_OK(database.open(other));
    }

    // The rows asked for read apart, then taken in by the events.
    static void awaitRead(Recordset& rs)
    {
        EXPECT_TRUE(wy::test::waitUntil([&] { return !rs.readingAhead(); })) << "the rows read ahead never came";
    }

    test::TestDatabase database{GetParam()};
    Connection conn;
    Connection other{nativeSqlite()};
};

TEST_P(KeysetReadAhead, ARowReadAheadShowsAsReadUnlessTheListWasNumberedAnew)
{
    struct Case {
        const char* name;
        bool countedBeforeTakenIn; // the whole keys taken in between the read and its taking in
        const char* readAhead;     // row 101 read ahead, another workstation writing it after
    };
    const Case cases[] = {
        {"taken in", false, "old"},
        {"the keys taken in first", true, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_OK(other.execute(u"UPDATE t SET s = 'old'"));
        Recordset rs;
        ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
        ASSERT_TRUE(rs.recordCountPending());
        rs.readAhead(100, 110);
        awaitRead(rs);
        ASSERT_OK(other.execute(u"UPDATE t SET s = 'new' WHERE id IN (101, 200)"));
        if (c.countedBeforeTakenIn) {
            EXPECT_EQ(rs.recordCount(), Rows);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(rs.valueAt(100, 1).toText(), QString::fromUtf8(c.readAhead));
        EXPECT_EQ(rs.valueAt(199, 1).toText(), u"new"_s) << "not read ahead: read when first shown";
    }
}

TEST_P(KeysetReadAhead, InsideATransactionThatWroteTheRowsAreReadOnTheListsConnection)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"UPDATE t SET s = 'own' WHERE id = 102"));
    rs.readAhead(100, 110);
    EXPECT_FALSE(rs.readingAhead());
    ASSERT_OK(conn.commitTrans());
    ASSERT_OK(other.execute(u"UPDATE t SET s = 'new' WHERE id = 102"));
    EXPECT_EQ(rs.valueAt(101, 1).toText(), u"own"_s) << "read then, seeing the transaction's own write";
}

// A read ahead apart done before the list's own connection began writing is
// not taken in while it writes (the reader did not see the write): the rows
// are read on that connection, showing the write. On a file they were read
// at once, before it.
TEST_P(KeysetReadAhead, AReadAheadApartDoneBeforeTheListsConnectionWroteIsDropped)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
    const bool apart = rs.readsAheadApart();
    rs.readAhead(100, 110);
    awaitRead(rs); // done, and taken in only between events
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"UPDATE t SET s = 'own' WHERE id = 101"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rs.valueAt(100, 1).toText(), apart ? u"own"_s : u"old"_s);
    ASSERT_OK(conn.rollbackTrans());
}

// A row first read while the list's own connection writes in a transaction
// shows that write; once the transaction ends or the write is undone, the
// row, the one the cursor stands on too, shows what is committed: never a
// value no committed state held.
TEST_P(KeysetReadAhead, ARowReadInsideTheListsTransactionShowsWhatIsCommittedOnceItEnds)
{
    enum class End { Commit, Rollback, Undo, RollbackAndBeginAgain };
    const struct {
        const char* name;
        End end;
        const char* after;
    } cases[] = {
        {"committed", End::Commit, "own"},
        {"rolled back", End::Rollback, "old"},
        {"undone inside the transaction", End::Undo, "old"},
        {"rolled back and another begun", End::RollbackAndBeginAgain, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_OK(other.execute(u"UPDATE t SET s = 'old'"));
        Recordset rs;
        ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
        ASSERT_EQ(rs.recordCount(), Rows); // the whole keys in, so that no later taking in reads rows again
        ASSERT_OK(conn.beginTrans());
        const auto write = [&] {
            ASSERT_OK(conn.execute(u"UPDATE t SET s = 'own' WHERE id IN (101, 201)"));
            EXPECT_EQ(rs.valueAt(100, 1).toText(), u"own"_s);
            ASSERT_OK(rs.move(200));
            EXPECT_EQ(rs.value(1).toText(), u"own"_s);
        };
        if (c.end == End::Undo)
            ASSERT_OK(conn.runUndone(write));
        else
            write();
        if (c.end == End::Commit)
            ASSERT_OK(conn.commitTrans());
        if (c.end == End::Rollback || c.end == End::RollbackAndBeginAgain)
            ASSERT_OK(conn.rollbackTrans());
        if (c.end == End::RollbackAndBeginAgain)
            ASSERT_OK(conn.beginTrans());
        EXPECT_EQ(rs.valueAt(100, 1).toText(), QString::fromUtf8(c.after));
        EXPECT_EQ(rs.value(1).toText(), QString::fromUtf8(c.after)) << "the cursor's row";
        ASSERT_OK(conn.rollbackTrans());
    }
}

// A row needed while the read ahead that has it is under way waits for that
// read and shows as it read it, never read a second time; where that read
// fails, or the list's rows are numbered anew meanwhile, the row is read
// anew. On a file the rows were read at once, nothing under way.
TEST_P(KeysetReadAhead, ARowNeededWhileItsReadIsUnderWayWaitsForIt)
{
    struct Case {
        const char* name;
        bool readFails;
        bool numberedAnew; // the whole keys taken in before the row is needed
        const char* apart; // row 101, read apart
        const char* atOnce;
    };
    const Case cases[] = {
        {"the read arrives", false, false, "old", "old"},
        {"the read fails", true, false, "new", "old"},
        {"the rows numbered anew", false, true, "new", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_OK(other.execute(u"UPDATE t SET s = 'old'"));
        std::atomic<bool> written = false;
        // Once the row is read apart, another workstation writes it: a row
        // read again shows the write.
        conn.setReadAheadForTests([&] {
            written = !other.execute(u"UPDATE t SET s = 'new' WHERE id = 101").isError();
            return !c.readFails;
        });
        {
            Recordset rs;
            ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
            const bool apart = rs.readsAheadApart();
            EXPECT_EQ(apart, GetParam() == TestEngine::Postgres);
            rs.readAhead(100, 110);
            if (apart)
                ASSERT_TRUE(wy::test::waitUntil([&] { return written.load(); }));
            else
                ASSERT_OK(other.execute(u"UPDATE t SET s = 'new' WHERE id = 101"));
            if (c.numberedAnew) {
                EXPECT_EQ(rs.recordCount(), Rows);
            }
            EXPECT_EQ(rs.valueAt(100, 1).toText(), QString::fromUtf8(apart ? c.apart : c.atOnce));
        }
        conn.setReadAheadForTests({});
    }
}

// Rows asked for first (a row found, about to be shown) are read before the
// reads ahead asked in turn that are not yet begun, whenever asked. On a
// file every read is at once.
TEST_P(KeysetReadAhead, RowsAskedFirstAreReadBeforeTheReadsAheadWaiting)
{
    // Each read ahead, once read, waits to be let go of before it is given
    // back: the reader is held between reads, so that what it reads next is seen.
    std::mutex gate;
    std::condition_variable moved;
    int reads = 0;
    int letGo = 0;
    conn.setReadAheadForTests([&] {
        std::unique_lock lock(gate);
        const int read = ++reads;
        moved.notify_all();
        moved.wait(lock, [&] { return letGo >= read; });
        return true;
    });
    // Lets the reader give back that many reads.
    const auto letGoOf = [&](int given) {
        const std::lock_guard lock(gate);
        letGo = given;
        moved.notify_all();
    };
    // Whether it holds the read after them.
    const auto holdsTheNext = [&](int given) {
        std::unique_lock lock(gate);
        return moved.wait_for(lock, wy::test::GenerousDeadline, [&] { return reads > given; });
    };
    {
        Recordset rs;
        // Let go of, whatever fails, before the list waits for its reader to end.
        const auto letGoOfAll = qScopeGuard([&] { letGoOf(std::numeric_limits<int>::max()); });
        ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
        ASSERT_EQ(rs.recordCount(), Rows); // every row known: nothing but rows asked of the reader
        const bool apart = rs.readsAheadApart();
        rs.readAhead(64, 127);
        if (apart) {
            ASSERT_TRUE(holdsTheNext(0)) << "the reader never read";
        }
        rs.readAhead(128, 191);
        rs.readAhead(192, 255, Recordset::AheadTurn::First);
        rs.readAhead(256, 299, Recordset::AheadTurn::First);
        if (apart) {
            letGoOf(3);
            ASSERT_TRUE(holdsTheNext(3)) << "the reader never went on";
            QCoreApplication::processEvents();
        }
        const struct {
            long long row;
            bool held;
        } expected[] = {{64, true}, {128, !apart}, {192, true}, {256, true}};
        for (const auto& e : expected)
            EXPECT_EQ(rs.holdsRow(rs.bookmarkAt(e.row)), e.held) << "row " << e.row;
        letGoOf(std::numeric_limits<int>::max());
        awaitRead(rs);
        QCoreApplication::processEvents();
        EXPECT_TRUE(rs.holdsRow(rs.bookmarkAt(128))) << "the read in turn, after them";
    }
    conn.setReadAheadForTests({});
}

// Before the count rows asked first (a row found, about to be shown) are read
// apart on a file too, the interface waiting for them without reading;
// the grid's reads ahead in turn stay apart on a server alone, a file's
// page being a few lookups.
TEST_P(KeysetReadAhead, BeforeTheCountRowsAskedFirstAreReadApartOnAFileToo)
{
    std::mutex gate;
    std::condition_variable moved;
    bool read = false;
    bool letGo = false;
    // The first rows read apart are held, read, until let go of.
    conn.setReadAheadForTests([&] {
        std::unique_lock lock(gate);
        read = true;
        moved.notify_all();
        moved.wait(lock, [&] { return letGo; });
        return true;
    });
    const auto letGoOfAll = [&] {
        const std::lock_guard lock(gate);
        letGo = true;
        moved.notify_all();
    };
    {
        Recordset rs;
        const auto letGoAtTheEnd = qScopeGuard(letGoOfAll);
        ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
        ASSERT_TRUE(rs.recordCountPending());
        ASSERT_TRUE(rs.readsApart());
        rs.readAhead(100, 110, Recordset::AheadTurn::First);
        {
            std::unique_lock lock(gate);
            ASSERT_TRUE(moved.wait_for(lock, wy::test::GenerousDeadline, [&] { return read; }))
                << "the rows asked first were not read apart";
        }
        EXPECT_FALSE(rs.holdsRow(rs.bookmarkAt(100))) << "taken in between events only";
        rs.readAhead(200, 210);
        EXPECT_EQ(rs.holdsRow(rs.bookmarkAt(200)), GetParam() == TestEngine::Sqlite) << "read at once";
        letGoOfAll();
        EXPECT_TRUE(wy::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return rs.holdsRow(rs.bookmarkAt(100));
        })) << "the rows read apart never came";
    }
    conn.setReadAheadForTests({});
}

// Reads asked for and never taken in end with the list, whichever way it ends.
TEST_P(KeysetReadAhead, AListClosedOrReadAgainWhileReadingAheadDropsTheReads)
{
    for (const bool requery : {false, true}) {
        SCOPED_TRACE(requery ? "requery" : "close");
        Recordset rs;
        ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
        rs.readAhead(64, 255);
        if (requery) {
            ASSERT_OK(rs.requery());
            EXPECT_FALSE(rs.readingAhead());
            QCoreApplication::processEvents();
            EXPECT_EQ(rs.valueAt(200, 0).asInteger(), 201);
        } else {
            rs.close();
            QCoreApplication::processEvents();
            EXPECT_FALSE(rs.readingAhead());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysetReadAhead, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
