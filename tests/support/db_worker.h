// The database layer's second-workstation process (db_test_worker), driven
// from a test; needs DB_TEST_WORKER defined as the worker's path.
#pragma once

#include "support/first_value.h"
#include "support/wait_until.h"

#include "platform/db/connection.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace wy::test {

using namespace Qt::StringLiterals;

// Starts the worker on a file and reads its "ready".
inline std::unique_ptr<QProcess> startDbWorker(const char* mode, const QString& file, int number)
{
    auto worker = std::make_unique<QProcess>();
    worker->start(QString::fromUtf8(DB_TEST_WORKER), {QString::fromUtf8(mode), file, QString::number(number)});
    EXPECT_TRUE(worker->waitForStarted());
    EXPECT_TRUE(worker->waitForReadyRead(60000));
    EXPECT_EQ(worker->readLine().trimmed(), "ready");
    return worker;
}

// The moves a transferring worker makes a turn: enough that what the test does
// as the turn begins meets commits, few enough that it soon gets in.
constexpr int MovesATurn = 20;

// Gives a transferring worker its next turn, which it takes while the test goes on.
inline void giveTurn(QProcess& worker)
{
    worker.write("move\n");
    // A process's input is written only while waiting for it or for events.
    EXPECT_TRUE(worker.waitForBytesWritten(60000));
}

// Runs a statement on a worker of statements ("statements", "try") and gives
// what it answers: "ran", "locked", "failed <why>".
inline QByteArray answerOf(QProcess& worker, const QString& sql)
{
    worker.write(sql.toUtf8() + '\n');
    EXPECT_TRUE(worker.waitForBytesWritten(60000));
    EXPECT_TRUE(worker.canReadLine() || worker.waitForReadyRead(60000));
    return worker.readLine().trimmed();
}

// Closes the worker's input, which ends what it holds or does, and waits for it.
inline void expectDbWorkerFinished(QProcess& worker)
{
    worker.closeWriteChannel();
    ASSERT_TRUE(worker.waitForFinished(60000));
    EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
}

// The first value of a statement on a file, or the error's text.
inline QString valueInFile(const QString& file, const QString& sql)
{
    db::Connection connection(db::nativeSqlite());
    if (const db::DbError error = connection.openFile(file); error.isError())
        return error.description;
    return firstValue(connection, sql);
}

// Whether a transferring worker commits on the live file after a snapshot of
// it was taken: the ledger's rows move away from the snapshot's.
inline bool ledgerMovesAwayFrom(const QString& live, const QString& snapshot)
{
    const QString ledgerRows = u"SELECT group_concat(n) FROM ledger"_s;
    const QString snapshotRows = valueInFile(snapshot, ledgerRows);
    return waitUntil([&] { return valueInFile(live, ledgerRows) != snapshotRows; });
}

} // namespace wy::test
