// A second workstation for the database layer's tests, run as its own process.
//   db_test_worker hold <file> 0
//     takes the write lock, prints "ready", holds it until its standard input
//     closes, then commits.
//   db_test_worker read <file> 0
//     opens a reading transaction, prints "ready", holds it until its
//     standard input closes, then ends it.
//   db_test_worker transfer <file> <moves>
//     moves one unit from a row of the table ledger to its row 0, in one
//     immediate transaction each time; the rows' sum never changes at a
//     commit, and the rows never come back to a state they had. Makes
//     one move and prints "ready", then makes <moves> moves back to back for
//     each line on its standard input, until the input closes. Between the
//     turns the test gives it, it holds no lock: others always get in, however
//     slow the machine, where a writer that wrote on would leave them only
//     the moments between its commits.
//   db_test_worker increment <file> <times>
//     reads the counter and writes it back plus one, each time in its own
//     immediate transaction; the exit code is the number of failures.
//   db_test_worker optimistic <file> <times>
//     reads the counter through a recordset and updates it plus one, without
//     a transaction; a row changed meanwhile is reported by the update and
//     tried again with a fresh read. Prints "conflicts <n>"; the exit code is
//     the number of other failures.
//   db_test_worker number <file or server connection> <times>
//     takes the next number from the counter and writes it to the table
//     taken, each time in one write of the runner that states the counter
//     as read in its WHERE; the exit code is the number of failures.
//   db_test_worker statements <file or server connection> 0
//     a workstation of the program on an account set: prints "ready", then
//     runs each line of its standard input as one statement of the program's
//     dialect in a transaction of its own, printing "ran" once it is
//     committed, or "failed <why>", until the input closes.
//   db_test_worker try <file> <busy ms>
//     as "statements", in the engine's own SQL, but waiting at most <busy ms>
//     for another's lock, and printing "locked" where it was not let in.
//   db_test_worker write <file> <seed>
//     prints "ready", then makes the next of the seeded writes of
//     seeded_writes.h, in a transaction of its own, for each line "write"
//     on its standard input, and prints "wrote <version>" after its commit;
//     when the input closes it prints "writes <n> <ms>", ms the longest a
//     write waited and took, and ends.
#include "seeded_writes.h"
#include "support/written_test_plant.h"

#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/db/recordset.h"
#include "platform/db/write_steps.h"
#include "platform/text/local_time_zone.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace wy::db;

namespace {

int fail(const DbError& error)
{
    std::fprintf(stderr, "%s\n", error.description.toUtf8().constData());
    return 1;
}

// Until the test lets go: however slow the machine, the lock is held while
// the test needs it.
void waitForInputToClose()
{
    while (std::getchar() != EOF) {
    }
}

int hold(Connection& conn)
{
    if (DbError error = conn.beginTrans(); error.isError())
        return fail(error);
    if (DbError error = conn.execute(u"UPDATE counter SET n = n + 100"); error.isError())
        return fail(error);
    std::printf("ready\n");
    std::fflush(stdout);
    waitForInputToClose();
    if (DbError error = conn.commitTrans(); error.isError())
        return fail(error);
    return 0;
}

int read(Connection& conn)
{
    for (const char* sql : {"BEGIN", "SELECT count(*) FROM sqlite_schema"}) {
        if (DbError error = conn.execute(Sql::asWritten(QString::fromLatin1(sql), Sql::Written::TestPlant{}));
            error.isError())
            return fail(error);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    waitForInputToClose();
    if (DbError error = conn.execute(u"COMMIT"); error.isError())
        return fail(error);
    return 0;
}

// Moves a unit to the ledger's row 0 from one of the others in turn: row 0
// gains at every move, so the ledger never comes back to a state it had and a
// test sees each commit after a snapshot.
DbError moveUnit(Connection& conn, int number)
{
    const QString from = QString::number(1 + number % 9), to = u"0"_s;
    DbError error = conn.beginTrans();
    if (!error.isError())
        error = conn.execute(
            Sql::asWritten(u"UPDATE ledger SET n = n - 1 WHERE id = "_s + from, Sql::Written::TestPlant{}));
    if (!error.isError())
        error =
            conn.execute(Sql::asWritten(u"UPDATE ledger SET n = n + 1 WHERE id = "_s + to, Sql::Written::TestPlant{}));
    if (!error.isError())
        error = conn.commitTrans();
    if (error.isError())
        (void)conn.rollbackTrans(); // the failure is the one told
    return error;
}

int transfer(Connection& conn, int movesATurn)
{
    int moved = 0;
    if (DbError error = moveUnit(conn, moved++); error.isError())
        return fail(error);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        for (int i = 0; i < movesATurn; ++i)
            if (DbError error = moveUnit(conn, moved++); error.isError())
                return fail(error);
    }
    return 0;
}

int incrementOnce(Connection& conn)
{
    if (DbError error = conn.beginTrans(); error.isError())
        return fail(error);
    Recordset counter;
    DbError error = counter.open(u"SELECT n FROM counter", conn);
    if (!error.isError())
        error = conn.execute(Sql::asWritten(u"UPDATE counter SET n = %1"_s.arg(counter.value(0).asInteger() + 1),
                                            Sql::Written::TestPlant{}));
    if (!error.isError())
        error = conn.commitTrans();
    if (error.isError()) {
        // The failure is the one told; the rollback only ends the transaction.
        (void)conn.rollbackTrans();
        return fail(error);
    }
    return 0;
}

// One increment stating the value it read, retried after each conflict;
// conflicts counts them.
int incrementOptimistically(Connection& conn, long long& conflicts)
{
    while (true) {
        Recordset counter;
        if (DbError error = counter.open(u"SELECT n FROM counter", conn); error.isError())
            return fail(error);
        const std::int64_t read = counter.value(0).asInteger();
        WriteSteps steps(conn, u"increment"_s);
        steps.run(u"increment"_s, u"UPDATE counter SET n = ? WHERE n = ?",
                  {wy::text::Value(read + 1), wy::text::Value(read)}, 1);
        if (steps.finish(u"increment"_s).isEmpty())
            return 0;
        if (steps.error().category != ErrorCategory::RowChanged)
            return fail(steps.error());
        ++conflicts;
    }
}

// Each write asked for, one at a time: where a write falls among the test's
// steps is the test's (seeded) choice, never the machine's timing.
int writeSeeded(Connection& conn, std::uint64_t seed)
{
    wy::db::test::SeededWrites writes(seed);
    std::printf("ready\n");
    std::fflush(stdout);
    std::chrono::steady_clock::duration longest{};
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "write", 5) != 0)
            continue;
        const auto began = std::chrono::steady_clock::now();
        wy::db::test::TouchedRow touched;
        const QStringList statements = writes.next(touched);
        DbError error = conn.beginTrans();
        for (const QString& sql : statements)
            if (!error.isError())
                error = conn.execute(Sql::asWritten(sql, Sql::Written::TestPlant{}));
        if (!error.isError())
            error = conn.commitTrans();
        if (error.isError()) {
            (void)conn.rollbackTrans(); // the failure is the one told
            return fail(error);
        }
        longest = std::max(longest, std::chrono::steady_clock::now() - began);
        std::printf("wrote %d\n", writes.version());
        std::fflush(stdout);
    }
    std::printf("writes %d %lld\n", writes.version(),
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(longest).count());
    std::fflush(stdout);
    return 0;
}

// One number taken: read, written back one higher where it is still as read,
// and recorded with the process that took it.
int takeNumber(Connection& conn)
{
    WriteSteps steps(conn, u"取号"_s);
    long long next = 0;
    steps.perform(u"读取"_s, [&] {
        ForwardReader counter;
        DbError error = counter.open(u"SELECT n FROM counter", conn);
        if (!error.isError() && counter.next())
            next = counter.integer(0) + 1;
        return error.isError() ? error : counter.error();
    });
    steps.run(u"取号"_s, u"UPDATE counter SET n = ? WHERE n = ?",
              {wy::text::Value(std::int64_t(next)), wy::text::Value(std::int64_t(next - 1))}, 1);
    steps.run(u"记录"_s, u"INSERT INTO taken (n, taker) VALUES (?, ?)",
              {wy::text::Value(std::int64_t(next)), wy::text::Value(std::int64_t(getpid()))}, 1);
    const QString failure = steps.finish(u"取号"_s);
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
    return failure.isEmpty() ? 0 : 1;
}

// A statement a line, each committed on its own before the next is read.
int runStatements(const QString& database, bool onServer, int busyTimeoutMs, bool toldLocked)
{
    Connection conn(toldLocked ? nativeSqlite() : ConnectionOptions{});
    conn.setBusyTimeout(busyTimeoutMs);
    if (DbError error = onServer ? conn.openServer(database) : conn.openFile(database); error.isError())
        return fail(error);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[4096];
    while (std::fgets(line, sizeof line, stdin)) {
        const QString statement = QString::fromUtf8(line).trimmed();
        DbError error = conn.beginTrans();
        if (!error.isError())
            error = conn.execute(Sql::asWritten(statement, Sql::Written::TestPlant{}));
        if (!error.isError())
            error = conn.commitTrans();
        else
            (void)conn.rollbackTrans(); // the failure is what the test is told
        if (toldLocked && error.category == ErrorCategory::Locked)
            std::printf("locked\n");
        else if (error.isError())
            std::printf("failed %s\n", error.description.toUtf8().constData());
        else
            std::printf("ran\n");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    if (argc != 4)
        return 2;
    const QString mode = QString::fromUtf8(argv[1]);
    const QString database = QString::fromUtf8(argv[2]);
    if (mode == QLatin1String("statements") || mode == QLatin1String("try")) {
        const bool tries = mode == QLatin1String("try");
        return runStatements(database, database.contains(u"host="_s),
                             tries ? QString::fromUtf8(argv[3]).toInt() : 30000, tries);
    }
    Connection conn(nativeSqlite());
    conn.setBusyTimeout(30000);
    const bool onServer = database.contains(u"host="_s);
    if (DbError error = onServer ? conn.openServer(database) : conn.openFile(database); error.isError())
        return fail(error);
    // The test is about locks, not about surviving a power cut: skipping the
    // flushes to disk keeps thousands of commits quick.
    if (!onServer) {
        if (DbError error = conn.execute(u"PRAGMA synchronous = OFF"); error.isError())
            return fail(error);
    }
    if (mode == QLatin1String("number")) {
        int failures = 0;
        for (int i = 0, times = QString::fromUtf8(argv[3]).toInt(); i < times; ++i)
            failures += takeNumber(conn);
        return std::min(failures, 100);
    }
    if (mode == QLatin1String("write"))
        return writeSeeded(conn, QString::fromUtf8(argv[3]).toULongLong());
    const int number = QString::fromUtf8(argv[3]).toInt();
    if (mode == QLatin1String("hold"))
        return hold(conn);
    if (mode == QLatin1String("read"))
        return read(conn);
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
