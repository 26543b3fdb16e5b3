// A second workstation for the database layer's tests, run as its own process.
//   db_test_worker hold <file> <milliseconds>
//     takes the write lock, prints "ready", holds it, then commits.
//   db_test_worker read <file> <milliseconds>
//     opens a reading transaction, prints "ready", holds it, then ends it.
//   db_test_worker transfer <file> <milliseconds>
//     moves one unit between two rows of the table ledger, in one immediate
//     transaction each time, until its standard input closes or the time is
//     up; the rows' sum never changes at a commit. Pauses a millisecond after
//     each commit, as a workstation does between its writes, so that others
//     find the file unlocked now and then. Prints "ready" after the first
//     commit.
//   db_test_worker increment <file> <times>
//     reads the counter and writes it back plus one, each time in its own
//     immediate transaction; the exit code is the number of failures.
//   db_test_worker optimistic <file> <times>
//     reads the counter through a recordset and updates it plus one, without
//     a transaction; a row changed meanwhile is reported by the update and
//     tried again with a fresh read. Prints "conflicts <n>"; the exit code is
//     the number of other failures.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/text/local_time_zone.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

using namespace wy::db;

namespace {

int fail(const DbError& error)
{
    std::fprintf(stderr, "%s\n", error.description.toUtf8().constData());
    return 1;
}

int hold(Connection& conn, int milliseconds)
{
    if (DbError error = conn.beginTrans(); error.isError())
        return fail(error);
    if (DbError error = conn.execute(u"UPDATE counter SET n = n + 100"_s); error.isError())
        return fail(error);
    std::printf("ready\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (DbError error = conn.commitTrans(); error.isError())
        return fail(error);
    return 0;
}

int read(Connection& conn, int milliseconds)
{
    for (const char* sql : {"BEGIN", "SELECT count(*) FROM sqlite_schema"}) {
        if (DbError error = conn.execute(QString::fromLatin1(sql)); error.isError())
            return fail(error);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (DbError error = conn.execute(u"COMMIT"_s); error.isError())
        return fail(error);
    return 0;
}

int transfer(Connection& conn, int milliseconds)
{
    std::atomic<bool> stopped = false;
    std::thread([&stopped] {
        while (std::getchar() != EOF) {
        }
        stopped = true;
    }).detach();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (int i = 0; i == 0 || (!stopped && std::chrono::steady_clock::now() < end); ++i) {
        const QString from = QString::number(i % 10), to = QString::number((i * 7 + 3) % 10);
        DbError error = conn.beginTrans();
        if (!error.isError())
            error = conn.execute(u"UPDATE ledger SET n = n - 1 WHERE id = "_s + from);
        if (!error.isError())
            error = conn.execute(u"UPDATE ledger SET n = n + 1 WHERE id = "_s + to);
        if (!error.isError())
            error = conn.commitTrans();
        if (error.isError()) {
            conn.rollbackTrans();
            return fail(error);
        }
        if (i == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

int incrementOnce(Connection& conn)
{
    if (DbError error = conn.beginTrans(); error.isError())
        return fail(error);
    Recordset counter;
    DbError error = counter.open(u"counter"_s, conn, CursorType::Dynamic, LockType::Pessimistic);
    if (!error.isError())
        error = counter.setValue(u"n"_s, counter.value(u"n"_s).asInteger() + 1);
    if (!error.isError())
        error = counter.update();
    if (!error.isError())
        error = conn.commitTrans();
    if (error.isError()) {
        conn.rollbackTrans();
        return fail(error);
    }
    return 0;
}

// One increment, retried after each conflict; conflicts counts them.
int incrementOptimistically(Connection& conn, long long& conflicts)
{
    while (true) {
        Recordset counter;
        DbError error = counter.open(u"counter"_s, conn, CursorType::Keyset, LockType::Optimistic);
        if (!error.isError())
            error = counter.setValue(u"n"_s, counter.value(u"n"_s).asInteger() + 1);
        if (!error.isError())
            error = counter.update();
        if (error.category != ErrorCategory::RowChanged)
            return error.isError() ? fail(error) : 0;
        if (counter.editMode() != EditMode::InProgress)
            return fail(DbError::make(ErrorCategory::Other, u"the conflict dropped the edit"_s));
        ++conflicts;
    }
}

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    if (argc != 4)
        return 2;
    const QString mode = QString::fromUtf8(argv[1]);
    Connection conn(nativeSqlite());
    conn.setBusyTimeout(30000);
    if (DbError error = conn.openFile(QString::fromUtf8(argv[2])); error.isError())
        return fail(error);
    // The test is about locks, not about surviving a power cut: skipping the
    // flushes to disk keeps thousands of commits quick.
    conn.execute(u"PRAGMA synchronous = OFF"_s);
    const int number = QString::fromUtf8(argv[3]).toInt();
    if (mode == QLatin1String("hold"))
        return hold(conn, number);
    if (mode == QLatin1String("read"))
        return read(conn, number);
    if (mode == QLatin1String("transfer"))
        return transfer(conn, number);
    int failures = 0;
    long long conflicts = 0;
    const bool optimistic = mode == QLatin1String("optimistic");
    for (int i = 0; i < number; ++i)
        failures += optimistic ? incrementOptimistically(conn, conflicts) : incrementOnce(conn);
    if (optimistic)
        std::printf("conflicts %lld\n", conflicts);
    return failures > 100 ? 100 : failures;
}
