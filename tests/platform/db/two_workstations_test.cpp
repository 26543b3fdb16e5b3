// Two or more processes on one account-set file, as several workstations
// share it.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "support/first_value.h"
#include "support/wait_until.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

class TwoWorkstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(u"shared.ZQ"_s);
        ASSERT_OK(Connection::createFile(path));
        ASSERT_OK(conn.openFile(path));
        ASSERT_OK(conn.execute(u"CREATE TABLE counter (n LONG NOT NULL)"));
        ASSERT_OK(conn.execute(u"INSERT INTO counter VALUES (0)"));
    }

    std::unique_ptr<QProcess> startWorker(const char* mode, int number)
    {
        auto worker = std::make_unique<QProcess>();
        worker->start(QString::fromUtf8(DB_TEST_WORKER), {QString::fromUtf8(mode), path, QString::number(number)});
        EXPECT_TRUE(worker->waitForStarted());
        return worker;
    }

    QString counter() { return wy::test::firstValue(conn, u"SELECT n FROM counter"_s); }

    QTemporaryDir dir;
    QString path;
    Connection conn{nativeSqlite()};
};

TEST_F(TwoWorkstations, AWriterWaitsForTheOtherTransactionAndThenSucceeds)
{
    const auto holder = startWorker("hold", 0);
    ASSERT_TRUE(holder->waitForReadyRead(60000));
    ASSERT_EQ(holder->readLine().trimmed(), "ready");
    // The update starts while the other holds the lock, which it lets go
    // only when told; the update waits for it, however long that takes.
    conn.setBusyTimeout(600000);
    std::atomic<bool> updating = false;
    long long changed = 0;
    DbError updated;
    std::thread update([&] {
        updating = true;
        updated = conn.execute(u"UPDATE counter SET n = n + 1", &changed);
    });
    EXPECT_TRUE(wy::test::waitUntil([&] { return updating.load(); }));
    holder->closeWriteChannel();
    update.join();
    EXPECT_OK(updated);
    EXPECT_EQ(changed, 1);
    ASSERT_TRUE(holder->waitForFinished(60000));
    EXPECT_EQ(holder->exitCode(), 0) << holder->readAllStandardError().toStdString();
    EXPECT_EQ(counter(), "101");
}

TEST_F(TwoWorkstations, CounterTakenInsideImmediateTransactionsLosesNoIncrement)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 4; ++i)
        workers.push_back(startWorker("increment", 1000));
    for (const auto& worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(120000));
        EXPECT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
    }
    EXPECT_EQ(counter(), "4000");
}

// A read, then a write stating the value read: the write reports every lost
// race, the worker retries it, and no increment is lost.
TEST_F(TwoWorkstations, OptimisticWritesLoseNoIncrement)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 4; ++i)
        workers.push_back(startWorker("optimistic", 1000));
    long long conflicts = 0;
    for (const auto& worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(180000));
        EXPECT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
        const QList<QByteArray> report = worker->readAllStandardOutput().trimmed().split(' ');
        ASSERT_EQ(report.size(), 2);
        EXPECT_EQ(report[0], "conflicts");
        conflicts += report[1].toLongLong();
    }
    EXPECT_EQ(counter(), "4000");
    RecordProperty("conflicts", std::to_string(conflicts));
}

} // namespace
} // namespace wy::db
