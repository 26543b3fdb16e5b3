// A list read by page reads its keys whole on a thread of their own, with a
// connection of its own to the file, while the first screens are shown: the
// list it then shows is the rows of that read, whatever another workstation
// writes before or after it. What needs every key at once reads them on the
// list's own connection and the read apart is dropped; closing or reading the
// list again stops it.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_fragment.h"
#include "support/wait_until.h"
#include "support/written_test_plant.h"
#include "test_database.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

constexpr int CountedRows = 1000; // many more than the keys read at open
const wy::db::Sql CountedListSql = u"SELECT n, s FROM t ORDER BY n";

// Every row of the list, as it shows them.
QStringList shown(Recordset& rs)
{
    QStringList rows;
    for (long long p = 0; p < rs.recordCount(); ++p)
        rows << rs.valueAt(p, 0).toText() + u'|' + rs.valueAt(p, 1).toText();
    return rows;
}

// The rows as the list's statement read to its end on the connection gives them.
QStringList readToTheEnd(Connection& connection)
{
    Recordset rs;
    EXPECT_OK(rs.open(CountedListSql, connection, CursorType::Static));
    return shown(rs);
}

// The count apart told to a list, which tells it in the event that takes the
// keys in: watched from before that event.
class CountArrival {
public:
    explicit CountArrival(Recordset& rs)
    {
        QObject::connect(&rs, &Recordset::recordCountArrived, &waiting_, [this] {
            arrived_ = true;
            waiting_.quit();
        });
    }
    // Whether it has arrived, or arrives within the time, the events handled meanwhile.
    bool arrives(int milliseconds = 60000)
    {
        if (!arrived_) {
            QTimer::singleShot(milliseconds, &waiting_, &QEventLoop::quit);
            waiting_.exec();
        }
        return arrived_;
    }

private:
    QEventLoop waiting_;
    bool arrived_ = false;
};

// The rows whose s is the text sought, asked of a list apart among the keys it keeps.
class SoughtApart {
public:
    SoughtApart(Recordset& rs, const QString& sought)
    {
        SqlFragment finding(Sql(u"SELECT n, s FROM t WHERE "));
        finding.bind(u"s = ", text::Value(sought));
        finding += u" ORDER BY n";
        asked_ = rs.requeryApart(
            {{finding, {}}}, {},
            [this](Recordset::Reread reread) {
                told_ = std::move(reread);
                waiting_.quit();
            },
            Recordset::ApartKeys::Held);
    }
    bool asked() const { return asked_; }
    // What the list told of them, waited for, the events handled meanwhile; none if it never told.
    const std::optional<Recordset::Reread>& told()
    {
        if (!told_) {
            QTimer::singleShot(60000, &waiting_, &QEventLoop::quit);
            waiting_.exec();
        }
        return told_;
    }

private:
    QEventLoop waiting_;
    std::optional<Recordset::Reread> told_;
    bool asked_ = false;
};

class KeysetCountApart : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(u"apart.ZQ"_s);
        ASSERT_OK(createFileWith(path, {"CREATE TABLE t (n REAL, s TEXT(10))", "CREATE INDEX t_n ON t (n)"}));
        ASSERT_OK(conn.openFile(path));
        ASSERT_OK(other.openFile(path));
        refill();
    }

    void refill()
    {
        Connection native(nativeSqlite());
        ASSERT_OK(native.openFile(path));
        ASSERT_OK(native.execute(u"DELETE FROM t"));
        ASSERT_OK(native.execute(
            Sql::asWritten(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                           "INSERT INTO t (rowid, n, s) SELECT i, i, 'r' || i FROM c"_s.arg(CountedRows),
                           Sql::Written::TestPlant{})));
    }

    // The rows as a statement read to its end on a fresh connection gives them.
    QStringList freshRead()
    {
        Connection fresh;
        EXPECT_OK(fresh.openFile(path));
        return readToTheEnd(fresh);
    }

    // Handles events until the keys read apart come to the list, and runs
    // meanwhile just before the list takes them in: the read has ended on its
    // thread, the list has not seen it yet. Whether they came.
    static bool beforeTheKeysComeIn(Recordset& rs, const std::function<void()>& meanwhile)
    {
        QEventLoop waiting;
        struct Catcher : QObject {
            std::function<void()> act;
            bool caught = false;
            bool eventFilter(QObject*, QEvent* event) override
            {
                // The read's thread hands its keys over as a queued call.
                if (event->type() == QEvent::MetaCall && !caught) {
                    caught = true;
                    act();
                }
                return false;
            }
        } catcher;
        catcher.act = [&] {
            meanwhile();
            waiting.quit();
        };
        rs.installEventFilter(&catcher);
        QTimer::singleShot(60000, &waiting, &QEventLoop::quit);
        waiting.exec();
        rs.removeEventFilter(&catcher);
        return catcher.caught;
    }

    QTemporaryDir dir;
    QString path;
    Connection conn;
    Connection other;
};

TEST_F(KeysetCountApart, ShowsTheRowsOfTheReadWhateverIsWrittenBeforeOrAfter)
{
    struct Case {
        const char* name;
        std::vector<const char*> writes;
    };
    const Case cases[] = {
        {"nothing written", {}},
        {"rows added among those not read", {"INSERT INTO t VALUES (500.5, 'a')", "INSERT INTO t VALUES (5000, 'b')"}},
        {"rows not read deleted", {"DELETE FROM t WHERE n IN (300, 700, 1000)"}},
        {"a row not read moved", {"UPDATE t SET n = 300.5 WHERE s = 'r900'"}},
        {"a row of the first screen moved on", {"UPDATE t SET n = 600.5 WHERE s = 'r5'"}},
        {"a row added among the first", {"INSERT INTO t VALUES (100.5, 'new')"}},
        {"a row read deleted", {"DELETE FROM t WHERE s = 'r200'"}},
        {"everywhere",
         {"INSERT INTO t VALUES (0.5, 'a')", "INSERT INTO t VALUES (800.5, 'b')",
          "DELETE FROM t WHERE s IN ('r3', 'r500', 'r998')", "UPDATE t SET n = 10000 WHERE s = 'r7'"}},
    };
    // When the other workstation writes: before the read apart starts, or
    // after it has read and before the list takes the keys in.
    for (const bool writesFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (writesFirst ? ", written before the read" : ", written after it"));
            refill();
            const QStringList before = freshRead();
            Recordset rs;
            ASSERT_OK(rs.open(CountedListSql, conn, CursorType::Keyset, LockType::Optimistic));
            ASSERT_TRUE(rs.recordCountPending());
            const auto write = [&] {
                for (const char* sql : c.writes)
                    ASSERT_OK(other.execute(Sql::asWritten(QString::fromUtf8(sql), Sql::Written::TestPlant{})));
            };
            if (writesFirst)
                write();
            CountArrival counted(rs);
            ASSERT_TRUE(rs.countRecordsApart());
            if (!writesFirst) {
                ASSERT_TRUE(beforeTheKeysComeIn(rs, write));
            }
            ASSERT_TRUE(counted.arrives());
            EXPECT_FALSE(rs.recordCountPending());
            const QStringList rows = shown(rs);
            EXPECT_EQ(rs.recordCount(), rows.size());
            if (writesFirst) {
                EXPECT_EQ(rows, freshRead());
                continue;
            }
            // The rows read before the writes, each as it is now where it
            // was: a deleted one Null, save the row the list stands on, held as read.
            const QStringList now = freshRead();
            QStringList expected;
            for (int p = 0; p < before.size(); ++p) {
                const QString s = before[p].section(u'|', 1);
                const auto current =
                    std::find_if(now.begin(), now.end(), [&](const QString& row) { return row.section(u'|', 1) == s; });
                expected << (current != now.end() ? *current : p == 0 ? before[p] : u"|"_s);
            }
            EXPECT_EQ(rows, expected);
        }
    }
}

// Ctrl+End or a caller asking for the count while the keys are read
// apart reads them at once, and reading the list again starts over: the read
// apart, though it ended, is dropped.
TEST_F(KeysetCountApart, ACountNeededAtOnceWinsAndTheCountApartIsDropped)
{
    struct Case {
        const char* name;
        std::function<void(Recordset&)> need;
        int rows; // the list's rows after it
        bool countedAtOnce = true;
    };
    const Case cases[] = {
        {"the count asked for", [](Recordset& rs) { rs.recordCount(); }, CountedRows + 1},
        {"the last row", [](Recordset& rs) { ASSERT_OK(rs.moveLast()); }, CountedRows + 1},
        {"the list read again", [](Recordset& rs) { ASSERT_OK(rs.requery()); }, CountedRows + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refill();
        Recordset rs;
        ASSERT_OK(rs.open(CountedListSql, conn, CursorType::Keyset, LockType::Optimistic));
        int arrived = 0;
        QObject::connect(&rs, &Recordset::recordCountArrived, [&arrived] { ++arrived; });
        ASSERT_TRUE(rs.countRecordsApart());
        // Counted apart: CountedRows; the need comes before the list takes them in.
        ASSERT_TRUE(beforeTheKeysComeIn(rs, [&] {
            ASSERT_OK(other.execute(u"INSERT INTO t VALUES (900.5, 'late')"));
            c.need(rs);
            EXPECT_EQ(rs.recordCountPending(), !c.countedAtOnce);
        }));
        QCoreApplication::processEvents(); // what the keys' coming posted
        EXPECT_EQ(arrived, 0) << "the count apart never arrives";
        EXPECT_EQ(rs.recordCountPending(), !c.countedAtOnce);
        EXPECT_EQ(rs.recordCount(), c.rows);
        EXPECT_EQ(shown(rs).size(), c.rows);
    }
}

// What needs the count at once while the read apart is still under way
// stops that read without waiting for its thread (on a server the statement's
// cancel is a round trip of its own): the read apart stands parked between
// two of its chunks until the count is had here, and never arrives after.
TEST_F(KeysetCountApart, ACountNeededAtOnceDoesNotWaitForTheReadItStops)
{
    struct Case {
        const char* name;
        std::function<void(Recordset&)> need;
    };
    const Case cases[] = {
        {"the count asked for", [](Recordset& rs) { rs.recordCount(); }},
        {"the last row", [](Recordset& rs) { ASSERT_OK(rs.moveLast()); }},
    };
    const std::thread::id listsThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> parked = false;
        std::atomic<bool> released = false;
        std::atomic<bool> waitedInVain = false;
        conn.setKeyChunksForTests(std::chrono::milliseconds(0), [&] {
            if (std::this_thread::get_id() == listsThread || parked.exchange(true))
                return;
            if (!wy::test::waitUntil([&] { return released.load(); }))
                waitedInVain = true;
        });
        Recordset rs;
        ASSERT_OK(rs.open(CountedListSql, conn, CursorType::Keyset, LockType::Optimistic));
        int arrived = 0;
        QObject::connect(&rs, &Recordset::recordCountArrived, [&arrived] { ++arrived; });
        ASSERT_TRUE(rs.countRecordsApart());
        ASSERT_TRUE(wy::test::waitUntil([&] { return parked.load(); }));
        c.need(rs);
        EXPECT_FALSE(waitedInVain) << "the need waited for the read it stopped";
        EXPECT_FALSE(rs.recordCountPending());
        released = true;
        QCoreApplication::processEvents();
        EXPECT_EQ(arrived, 0) << "the read stopped never arrives";
        EXPECT_EQ(rs.recordCount(), CountedRows);
        EXPECT_EQ(shown(rs), freshRead());
        conn.setKeyChunksForTests(std::chrono::milliseconds(40), std::function<void()>());
    }
}

// A finding among the keys held, asked for while they are still being read
// apart, waits for that read instead of reading them again beside it: the
// list stays the one shown (no reset), the rows found are its own, and the
// keys come in once, whether the count was started by the list or by the
// finding, another workstation wrote after the keys were read, or something
// needed the count at once meanwhile.
TEST_F(KeysetCountApart, AFindingAmongTheKeysWaitsForTheirReadApart)
{
    struct Case {
        const char* name;
        bool countedFirst;
        std::function<void(Recordset&)> meanwhile; // just before the keys come in
        int arrivals;                              // recordCountArrived
    };
    const Case cases[] = {
        {"counted by the list", true, {}, 1},
        {"counted for the finding", false, {}, 1},
        {"another workstation writes after the read", true,
         [this](Recordset&) {
             ASSERT_OK(other.execute(u"UPDATE t SET n = 300.5 WHERE s = 'r900'"));
             ASSERT_OK(other.execute(u"DELETE FROM t WHERE s = 'r10'"));
         },
         1},
        {"the count needed at once", true, [](Recordset& rs) { EXPECT_EQ(rs.recordCount(), CountedRows); }, 0},
    };
    const QString sought = u"r777"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refill();
        Recordset rs;
        ASSERT_OK(rs.open(CountedListSql, conn, CursorType::Keyset, LockType::Optimistic));
        const Bookmark firstRow = rs.bookmarkAt(0);
        int arrived = 0;
        int resets = 0;
        QObject::connect(&rs, &Recordset::recordCountArrived, [&arrived] { ++arrived; });
        QObject::connect(&rs, &Recordset::rowsReset, [&resets] { ++resets; });
        if (c.countedFirst) {
            ASSERT_TRUE(rs.countRecordsApart());
        }
        SoughtApart finding(rs, sought);
        ASSERT_TRUE(finding.asked());
        if (c.meanwhile) {
            ASSERT_TRUE(beforeTheKeysComeIn(rs, [&] { c.meanwhile(rs); }));
        }
        const std::optional<Recordset::Reread>& told = finding.told();
        ASSERT_TRUE(told.has_value()) << "the finding was read";
        QCoreApplication::processEvents(); // what the keys' coming posted
        EXPECT_FALSE(told->error.isError()) << told->error.description.toStdString();
        EXPECT_EQ(resets, 0) << "the list shown stays";
        EXPECT_EQ(arrived, c.arrivals);
        EXPECT_FALSE(rs.recordCountPending());
        EXPECT_EQ(rs.recordCount(), CountedRows);
        EXPECT_EQ(rs.positionOf(firstRow), 0);
        const std::vector<BookmarkSet::Run> found = told->found.runs();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front().first, found.front().last);
        const QStringList rows = shown(rs);
        const auto at =
            std::find_if(rows.begin(), rows.end(), [&](const QString& row) { return row.section(u'|', 1) == sought; });
        EXPECT_EQ(at - rows.begin(), rs.positionOf(found.front().first));
    }
}

// Closing the list while its count waits for another workstation's lock
// stops the count at once, not after the wait; nothing arrives after.
TEST_F(KeysetCountApart, CloseOrRequeryStopsACountThatWaitsForALock)
{
    struct Case {
        const char* name;
        std::function<void(std::optional<Recordset>&)> act;
    };
    const Case cases[] = {
        {"closed", [](std::optional<Recordset>& rs) { rs->close(); }},
        {"destroyed", [](std::optional<Recordset>& rs) { rs.reset(); }},
    };
    conn.setBusyTimeout(600000); // only stopping ends the count's wait
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Recordset> rs;
        rs.emplace();
        ASSERT_OK(rs->open(CountedListSql, conn, CursorType::Keyset, LockType::Optimistic));
        Connection locking(nativeSqlite()); // holds the file to itself: every reader waits
        ASSERT_OK(locking.openFile(path));
        ASSERT_OK(locking.execute(u"BEGIN EXCLUSIVE"));
        int arrived = 0;
        QObject::connect(&*rs, &Recordset::recordCountArrived, [&arrived] { ++arrived; });
        ASSERT_TRUE(rs->countRecordsApart());
        // A count that did not stop would wait the whole busy timeout: past a
        // generous deadline the lock is let go so that the test ends and fails.
        std::promise<void> acted;
        std::atomic<bool> stuck = false;
        std::thread deadline([&, done = acted.get_future()] {
            if (done.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
                stuck = true;
                (void)locking.execute(u"ROLLBACK");
            }
        });
        c.act(rs);
        acted.set_value();
        deadline.join();
        EXPECT_FALSE(stuck) << "the count waited for the lock instead of stopping";
        if (!stuck)
            ASSERT_OK(locking.execute(u"ROLLBACK"));
        QCoreApplication::processEvents(); // the read's thread has ended: what it posted is here
        EXPECT_EQ(arrived, 0);
    }
}

// Inside a transaction that wrote, another connection would not see the
// rows this one sees: they are counted on it.
TEST_F(KeysetCountApart, CountsOnItsOwnConnectionInsideATransactionThatWrote)
{
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (500.5, 'mine')"));
    Recordset inTransaction;
    ASSERT_OK(inTransaction.open(CountedListSql, conn, CursorType::Keyset));
    EXPECT_FALSE(inTransaction.countRecordsApart());
    EXPECT_EQ(inTransaction.recordCount(), CountedRows + 1);
    ASSERT_OK(conn.rollbackTrans());

    Recordset afterIt;
    ASSERT_OK(afterIt.open(CountedListSql, conn, CursorType::Keyset));
    CountArrival counted(afterIt);
    EXPECT_TRUE(afterIt.countRecordsApart());
    ASSERT_TRUE(counted.arrives());
    EXPECT_EQ(afterIt.recordCount(), CountedRows);
}

using test::TestEngine;

// Lists read apart while another workstation writes, on either engine: on a
// file the keys are read in chunks (of 256 rows here), on a server in one
// snapshot.
class KeysetCountApartWhileWritten : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables({u"CREATE TABLE t (n DOUBLE, s TEXT(10))"_s, u"CREATE INDEX t_n ON t (n)"_s}));
        ASSERT_OK(database.run({u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                "INSERT INTO t (n, s) SELECT i, 'r' || i FROM c"_s.arg(CountedRows)}));
        ASSERT_OK(database.open(conn));
    }

    bool onFile() const { return GetParam() == TestEngine::Sqlite; }

    QStringList freshRead()
    {
        Connection fresh;
        EXPECT_OK(database.open(fresh));
        return readToTheEnd(fresh);
    }

    test::TestDatabase database{GetParam()};
    Connection conn;
};

// Another workstation adds and deletes rows all along while lists read their
// keys apart: each list shows every row of its read once, and read again
// once the writes stop, what a fresh read shows. The writer writes in turns
// the lists give it, never at a pace, so that however loaded the machine it
// never keeps a file to itself: a turn as each list opens, one after its read
// and one as its rows are shown; on a file, between two chunks of the keys,
// the list gives a turn and waits for that write's commit, so that every
// read there is torn.
TEST_P(KeysetCountApartWhileWritten, AListReadWhileAnotherWorkstationWritesShowsEachRowOnce)
{
    std::atomic<int> turns = 0;   // given
    std::atomic<int> written = 0; // writes made, one a turn, in the turns' order
    std::atomic<bool> failed = false;
    std::atomic<bool> writerEnded = false;
    std::jthread writer([&](const std::stop_token& stopping) {
        Connection writing;
        failed = database.open(writing).isError();
        for (int taken = 0; !failed && !stopping.stop_requested();) {
            if (!wy::test::waitUntil([&] { return turns > taken || stopping.stop_requested(); })
                || stopping.stop_requested())
                continue;
            const int n = 400 + taken % 500;
            if (writing
                    .execute(Sql::asWritten(taken % 3 == 2 ? u"DELETE FROM t WHERE n = %1"_s.arg(n)
                                                           : u"INSERT INTO t VALUES (%1.5, 'w%2')"_s.arg(n).arg(taken),
                                            Sql::Written::TestPlant{}))
                    .isError())
                failed = true;
            ++taken;
            ++written;
        }
        writerEnded = true;
    });
    std::atomic<int> gaps = 0; // between two chunks of a read of the keys
    std::atomic<bool> gapWithoutCommit = false;
    conn.setKeyChunksForTests(std::chrono::milliseconds(0), [&] {
        ++gaps;
        const int turn = ++turns;
        if (!wy::test::waitUntil([&] { return written >= turn || writerEnded; }))
            gapWithoutCommit = true;
    });
    // Each list's rows are fetched a page a round trip on a server: fewer lists there.
    const int listCount = onFile() ? 8 : 4;
    std::vector<std::unique_ptr<Recordset>> lists;
    for (int i = 0; i < listCount; ++i) {
        SCOPED_TRACE(i);
        const int gapsBefore = gaps;
        ++turns; // a commit as the list opens and reads
        auto rs = std::make_unique<Recordset>();
        ASSERT_OK(rs->open(CountedListSql, conn, CursorType::Keyset, LockType::Optimistic));
        CountArrival counted(*rs);
        ASSERT_TRUE(rs->countRecordsApart());
        EXPECT_TRUE(counted.arrives());
        lists.push_back(std::move(rs));
        if (onFile()) {
            EXPECT_GT(gaps.load(), gapsBefore) << "the keys were read in chunks, a commit between them";
        }
        // However slow the machine, the other workstation writes between one list's read and the next.
        const int turn = ++turns;
        ASSERT_TRUE(wy::test::waitUntil([&] { return written >= turn || failed; }));
    }
    const int writtenWhileRead = written;
    for (auto& rs : lists) {
        ++turns;                // a row deleted while the list shows its rows shows as deleted
        std::set<QString> seen; // each row's s, of the rows not deleted since
        for (const QString& row : shown(*rs))
            if (row != u"|"_s) {
                EXPECT_TRUE(seen.insert(row.section(u'|', 1)).second) << row.toStdString() << " shown twice";
            }
    }
    writer.request_stop();
    writer.join();
    EXPECT_FALSE(failed) << "every write of the other workstation went through";
    EXPECT_GE(writtenWhileRead, 2 * listCount) << "the other workstation wrote while the lists were read";
    EXPECT_FALSE(gapWithoutCommit) << "the other workstation committed between every two chunks";
    const QStringList expected = freshRead();
    for (auto& rs : lists) {
        ASSERT_OK(rs->requery());
        EXPECT_EQ(shown(*rs), expected);
    }
}

// Each reread after the count reads on the reader the read before it used,
// held idle between: it sees every commit made since that read.
TEST_P(KeysetCountApartWhileWritten, FindingsAfterTheCountSeeWhatWasCommittedSinceTheReadBefore)
{
    Recordset rs;
    ASSERT_OK(rs.open(CountedListSql, conn, CursorType::Keyset, LockType::Optimistic));
    CountArrival counted(rs);
    ASSERT_TRUE(rs.countRecordsApart());
    ASSERT_TRUE(counted.arrives());
    Connection other;
    ASSERT_OK(database.open(other));
    for (const int n : {500, 700, 20}) {
        SCOPED_TRACE(n);
        ASSERT_OK(other.execute(u"UPDATE t SET s = 'was' WHERE s = 'sought'"));
        ASSERT_OK(other.execute(
            Sql::asWritten(u"UPDATE t SET s = 'sought' WHERE n = %1"_s.arg(n), Sql::Written::TestPlant{})));
        SoughtApart finding(rs, u"sought"_s);
        ASSERT_TRUE(finding.asked());
        const std::optional<Recordset::Reread>& told = finding.told();
        ASSERT_TRUE(told.has_value()) << "the finding was read";
        ASSERT_FALSE(told->error.isError()) << told->error.description.toStdString();
        const std::vector<BookmarkSet::Run> found = told->found.runs();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front().first, found.front().last);
        EXPECT_EQ(rs.positionOf(found.front().first), n - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysetCountApartWhileWritten,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

// Before the count, the keys after the rows known are read on a few hundred
// at a time, in the list's order, through runs of ties, and the count then
// finds them in their places. Where the order places Null otherwise than
// the file does (a column that may be Null, on a server), they cannot be
// sought so: the rows are counted instead.
class KeysAfterTheRowsKnown : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables({u"CREATE TABLE u (n DOUBLE NOT NULL, s TEXT(10))"_s,
                                         u"CREATE INDEX u_n ON u (n)"_s, u"CREATE TABLE t (n DOUBLE, s TEXT(10))"_s}));
        for (const char* table : {"u", "t"})
            ASSERT_OK(database.run({u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                    "INSERT INTO %2 (n, s) SELECT i / 3, 'r' || i FROM c"_s.arg(CountedRows)
                                        .arg(QString::fromLatin1(table))}));
        ASSERT_OK(database.open(conn));
    }

    test::TestDatabase database{GetParam()};
    Connection conn;
};

TEST_P(KeysAfterTheRowsKnown, ReadOnInTheListsOrderWithoutTheCount)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n, s FROM u ORDER BY n", conn, CursorType::Keyset, LockType::Optimistic));
    ASSERT_TRUE(rs.recordCountPending());
    for (int read = 0; read < CountedRows && rs.knownRecordCount() < CountedRows; ++read) {
        const long long known = rs.knownRecordCount();
        ASSERT_OK(rs.knowMoreRecords(100));
        ASSERT_TRUE(rs.recordCountPending()) << "read on without counting";
        EXPECT_GE(rs.knownRecordCount(), std::min<long long>(known + 100, CountedRows));
    }
    ASSERT_EQ(rs.knownRecordCount(), CountedRows);
    QStringList known;
    for (long long p = 0; p < CountedRows; ++p)
        known << rs.valueAt(p, 0).toText() + u'|' + rs.valueAt(p, 1).toText();
    bool reset = false;
    QObject::connect(&rs, &Recordset::rowsReset, [&reset] { reset = true; });
    ASSERT_OK(rs.settleRecordCount());
    QCoreApplication::processEvents();
    EXPECT_FALSE(reset) << "the rows known are the whole read's first";
    EXPECT_EQ(shown(rs), known);
}

TEST_P(KeysAfterTheRowsKnown, AnOrderThatCannotBeSoughtCountsTheRows)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n, s FROM t ORDER BY n", conn, CursorType::Keyset, LockType::Optimistic));
    ASSERT_TRUE(rs.recordCountPending());
    ASSERT_OK(rs.knowMoreRecords(100));
    if (GetParam() == TestEngine::Postgres) {
        EXPECT_FALSE(rs.recordCountPending()) << "a server places Null last: the rows are counted";
        EXPECT_EQ(rs.recordCount(), CountedRows);
    } else {
        EXPECT_TRUE(rs.recordCountPending());
        EXPECT_GE(rs.knownRecordCount(), 356);
    }
}

// On a server the keys after those known are read apart, with the rows read
// ahead, and taken in between events: read before another workstation's
// write and taken in after it, they are the rows of their read (the row
// added since not among them, the row deleted since shown as deleted), and
// the count then reads the list again, the rows known not its first. Keys
// read here meanwhile stand; those read apart from the rows known before are
// dropped. A file reads them at once.
TEST_P(KeysAfterTheRowsKnown, KeysReadApartAreTheirReadsRowsWhenTakenIn)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n, s FROM u ORDER BY n", conn, CursorType::Keyset, LockType::Optimistic));
    const long long known = rs.knownRecordCount();
    if (GetParam() == TestEngine::Sqlite) {
        EXPECT_FALSE(rs.knowMoreRecordsApart(100)) << "a file's keys are read at once";
        return;
    }
    int ended = 0;
    QObject::connect(&rs, &Recordset::moreRecordsKnown, [&ended] { ++ended; });
    const auto takenIn = [&](int reads) {
        return wy::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return ended == reads;
        });
    };
    ASSERT_TRUE(rs.knowMoreRecordsApart(100));
    ASSERT_TRUE(wy::test::waitUntil([&] { return !rs.readingAhead(); }));
    Connection other;
    ASSERT_OK(database.open(other));
    ASSERT_OK(other.execute(u"INSERT INTO u (n, s) VALUES (100.5, 'added')"));
    ASSERT_OK(other.execute(u"DELETE FROM u WHERE s = 'r400'"));
    EXPECT_EQ(rs.knownRecordCount(), known) << "taken in between events only";
    ASSERT_TRUE(takenIn(1));
    ASSERT_TRUE(rs.recordCountPending());
    ASSERT_GE(rs.knownRecordCount(), known + 100);
    for (long long p = 0; p < rs.knownRecordCount(); ++p)
        EXPECT_EQ(rs.valueAt(p, 1).toText(), p == 399 ? QString() : u"r%1"_s.arg(p + 1)) << p;

    const long long readApart = rs.knownRecordCount();
    ASSERT_TRUE(rs.knowMoreRecordsApart(100));
    ASSERT_OK(rs.knowMoreRecords(100)); // a key that needs them before they come
    const long long readHere = rs.knownRecordCount();
    ASSERT_GE(readHere, readApart + 100);
    ASSERT_TRUE(takenIn(2));
    EXPECT_EQ(rs.knownRecordCount(), readHere) << "the keys read apart from the rows known before are dropped";

    bool reset = false;
    QObject::connect(&rs, &Recordset::rowsReset, [&reset] { reset = true; });
    ASSERT_OK(rs.settleRecordCount());
    QCoreApplication::processEvents();
    EXPECT_TRUE(reset) << "the rows known are not the whole read's first";
    Recordset fresh;
    ASSERT_OK(fresh.open(u"SELECT n, s FROM u ORDER BY n", other, CursorType::Keyset, LockType::Optimistic));
    EXPECT_EQ(shown(rs), shown(fresh));
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysAfterTheRowsKnown, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
