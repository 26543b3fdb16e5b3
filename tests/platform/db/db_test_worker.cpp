// A second workstation for the database layer's tests, run as its own process.
//   db_test_worker hold <file> <milliseconds>
//     takes the write lock, prints "ready", holds it, then commits.
//   db_test_worker increment <file> <times>
//     reads the counter and writes it back plus one, each time in its own
//     immediate transaction; the exit code is the number of failures.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <thread>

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
    if (DbError error = conn.execute(QStringLiteral("UPDATE counter SET n = n + 100")); error.isError())
        return fail(error);
    std::printf("ready\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (DbError error = conn.commitTrans(); error.isError())
        return fail(error);
    return 0;
}

int incrementOnce(Connection& conn)
{
    if (DbError error = conn.beginTrans(); error.isError())
        return fail(error);
    Recordset counter;
    DbError error = counter.open(QStringLiteral("counter"), conn, CursorType::Dynamic, LockType::Pessimistic);
    if (!error.isError())
        error = counter.setValue(QStringLiteral("n"), counter.value(QStringLiteral("n")).asInteger() + 1);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString mode = QString::fromUtf8(argv[1]);
    Connection conn(nativeSqlite());
    conn.setBusyTimeout(30000);
    if (DbError error = conn.openFile(QString::fromUtf8(argv[2])); error.isError())
        return fail(error);
    // The test is about locks, not about surviving a power cut: skipping the
    // flushes to disk keeps thousands of commits quick.
    conn.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    const int number = QString::fromUtf8(argv[3]).toInt();
    if (mode == QLatin1String("hold"))
        return hold(conn, number);
    int failures = 0;
    for (int i = 0; i < number; ++i)
        failures += incrementOnce(conn);
    return failures > 100 ? 100 : failures;
}
