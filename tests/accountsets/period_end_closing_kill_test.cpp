// A closing killed at any point, and another workstation writing during a
// closing: the set is always wholly before or wholly after the closing.
#include "accountsets/period_end_closing.h"
#include "closing_account_set.h"
#include "platform/db/connection.h"
#include "platform/db/database_copy.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

constexpr int Householders = 40000;

class LargeClosing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        pristine = folder->filePath(u"LARGE.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(makeClosingSet(pristine, Householders));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        path = folder->filePath(u"RUN.ZQ"_s);
        QFile::remove(path);
        QFile::remove(path + u"-journal"_s);
        ASSERT_TRUE(QFile::copy(pristine, path));
        request = requestFor(path);
    }

    static QTemporaryDir* folder;
    static QString pristine;
    QString path;
    ClosingRequest request;
};

QTemporaryDir* LargeClosing::folder = nullptr;
QString LargeClosing::pristine;

ClosingResult closeFile(const QString& path, const ClosingRequest& request)
{
    db::Connection connection;
    if (db::DbError error = connection.openFile(path); error.isError())
        return {error.description, {}, {}};
    return PeriodEndClosing(connection).close(request);
}

TEST_F(LargeClosing, KilledAnywhereLeavesTheSetWhollyBeforeOrAfter)
{
    const int current = request.current.code();
    const int next = nextPeriod(request.current, request.periodsPerYear).code();
    const QString rowsBefore = nativeValue(path, u"SELECT COUNT(*) FROM IC交费"_s);
    const CarriedRows expected = expectedCarry(path, current);

    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(closeFile(path, request).error, QString());
    const qint64 fullMicros = timer.nsecsElapsed() / 1000;
    const QString rowsAfter = nativeValue(path, u"SELECT COUNT(*) FROM IC交费"_s);

    std::mt19937 random(20240611);
    int before = 0, after = 0;
    for (int run = 0; run < 24; ++run) {
        SetUp();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(closeFile(path, request).error.isEmpty() ? 0 : 1);
        usleep(std::uniform_int_distribution<qint64>(0, fullMicros * 3 / 2)(random));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        ASSERT_FALSE(db::checkDatabaseIntegrity(path).isError()) << "run " << run;
        const QString period = nativeValue(path, u"SELECT FCurrPeriod FROM MMAisSet"_s);
        const QString rows = nativeValue(path, u"SELECT COUNT(*) FROM IC交费"_s);
        if (period == QString::number(current)) {
            ++before;
            EXPECT_EQ(rows, rowsBefore) << "run " << run;
            EXPECT_EQ(nativeValue(path, u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod = %1"_s.arg(next)), u"0"_s);
        } else {
            ++after;
            ASSERT_EQ(period, QString::number(next)) << "run " << run;
            EXPECT_EQ(rows, rowsAfter) << "run " << run;
            EXPECT_EQ(carriedRows(path, next), expected) << "run " << run;
        }
    }
    RecordProperty("closingMicros", int(fullMicros));
    RecordProperty("before", before);
    RecordProperty("after", after);
}

TEST_F(LargeClosing, SecondWorkstationWaitsAndNeverSeesHalfAClosing)
{
    const int next = nextPeriod(request.current, request.periodsPerYear).code();
    const QString expectedRows = QString::number(expectedCarry(path, request.current.code()).size());
    ClosingResult closing;
    std::atomic<bool> closed = false;
    std::thread first([&] {
        closing = closeFile(path, request);
        closed = true;
    });
    // Once the closing holds the write lock, another writer is refused at once.
    db::Connection probe;
    probe.setBusyTimeout(0);
    ASSERT_FALSE(probe.openFile(path).isError());
    EXPECT_TRUE(wy::test::waitUntil([&] {
        if (probe.beginTrans().isError())
            return true;
        probe.rollbackTrans();
        return closed.load();
    }));

    db::Connection second;
    second.setBusyTimeout(600000); // as long as the closing takes
    ASSERT_FALSE(second.openFile(path).isError());
    ASSERT_FALSE(second.beginTrans().isError()); // waits for the closing
    const QString seenRows = nativeValue(path, u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod = %1"_s.arg(next));
    long long changed = 0;
    ASSERT_FALSE(
        second
            .execute(u"UPDATE IC交费 SET 实缴金额 = 12.5 WHERE FPeriod = %1 AND 用户编号 = 'X000001'"_s.arg(next),
                     &changed)
            .isError());
    ASSERT_FALSE(second.commitTrans().isError());
    first.join();

    ASSERT_EQ(closing.error, QString());
    EXPECT_EQ(seenRows, expectedRows);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(nativeValue(path, u"SELECT 实缴金额 FROM IC交费 WHERE FPeriod = %1 AND 用户编号 = 'X000001'"_s.arg(next)),
              u"12.5"_s);
}

} // namespace
} // namespace wy::accountsets::test
