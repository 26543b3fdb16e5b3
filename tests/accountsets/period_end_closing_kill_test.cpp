// A closing killed at any point, and another workstation writing during a
// closing: the set is always wholly before or wholly after the closing.
#include "accountsets/period_end_closing.h"
#include "closing_account_set.h"
#include "platform/db/connection.h"
#include "platform/db/database_store.h"
#include "support/wait_until.h"
#include "support/work_point_stop.h"
#include "support/written_test_plant.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

constexpr int Householders = 40000;

class LargeClosing : public ::testing::Test {
protected:
    // The set at its year's last period: its closing makes the year-end copy.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        pristine = folder->filePath(u"LARGE.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(makeClosingSet(pristine, Householders));
        const int year = nativeValue(pristine, u"SELECT FCurrYear FROM MMAisSet"_s).toInt();
        ASSERT_EQ(nativeExecute(pristine,
                                u"UPDATE IC交费 SET FPeriod = %1;UPDATE IC分摊费用 SET FPeriod = %1;"
                                "UPDATE MMAisSet SET FCurrPeriod = %1, FJFEndDay = 20"_s.arg(year * 100 + 12)),
                  QString());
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
        return {error.description, {}, {}, {}};
    return PeriodEndClosing(connection).close(request);
}

// A closing killed at each named point of its work: inside its transaction
// the set stays wholly before it and no copy is left under the year's name;
// after its commit the set is wholly after it. The next closing settles the
// copy a killed one left, and says how: taken back where the set was not
// closed (its own copy then takes the year's first name), named for its year where it was.
TEST_F(LargeClosing, KilledAtEachPointLeavesTheSetWhollyBeforeOrAfterAndAClosingThatDidNotHappenNoCopy)
{
    const int current = request.current.code();
    const int next = nextPeriod(request.current, request.periodsPerYear).code();
    const QString rowsBefore = nativeValue(path, u"SELECT COUNT(*) FROM IC交费"_s);
    const CarriedRows expected = expectedCarry(path, current);
    const QString yearCopy = yearEndCopyPath(path, request.current.year);
    ASSERT_EQ(closeFile(path, request).error, QString());
    const QString rowsAfter = nativeValue(path, u"SELECT COUNT(*) FROM IC交费"_s);
    ASSERT_TRUE(QFile::exists(yearCopy));

    const struct {
        const char* point;
        bool closed;
        bool closeAgain; // the next closing follows, settling the copy left
    } points[] = {
        {"closing copied", false, false},
        {"closing carried", false, false},
        {"closing advanced", false, true},
        {"closing committed", true, true},
    };
    int before = 0, after = 0;
    for (const auto& p : points) {
        SCOPED_TRACE(p.point);
        SetUp();
        for (const QString& left : {yearCopy, closingCopyPath(path)})
            QFile::remove(left);
        wy::test::WorkPointStop stop;
        ASSERT_TRUE(stop.made());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            stop.stopAt(p.point);
            _exit(closeFile(path, request).error.isEmpty() ? 0 : 1);
        }
        const bool stopped = stop.waitForPoint();
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(stopped) << "the closing never came to its point";

        ASSERT_FALSE(db::databaseStoreAt(path)->checkIntegrity().isError());
        const QString period = nativeValue(path, u"SELECT FCurrPeriod FROM MMAisSet"_s);
        const QString rows = nativeValue(path, u"SELECT COUNT(*) FROM IC交费"_s);
        EXPECT_FALSE(QFile::exists(yearCopy)) << "a copy under the year's name before the closing was left";
        EXPECT_TRUE(QFile::exists(closingCopyPath(path)));
        if (p.closed) {
            ++after;
            ASSERT_EQ(period, QString::number(next));
            EXPECT_EQ(rows, rowsAfter);
            EXPECT_EQ(carriedRows(path, next), expected);
        } else {
            ++before;
            EXPECT_EQ(period, QString::number(current));
            EXPECT_EQ(rows, rowsBefore);
            EXPECT_EQ(nativeValue(path, u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod = %1"_s.arg(next)), u"0"_s);
        }
        if (!p.closeAgain)
            continue;
        ASSERT_EQ(nativeExecute(path, u"UPDATE IC交费 SET FCalculated = -1"_s), QString()); // the new period calculated
        const ClosingResult again = closeFile(path, requestFor(path));
        ASSERT_EQ(again.error, QString());
        EXPECT_FALSE(QFile::exists(closingCopyPath(path)));
        if (p.closed) {
            EXPECT_EQ(again.settled, u"上次结帐的副本已保存为："_s + yearCopy);
            EXPECT_EQ(nativeValue(yearCopy, u"SELECT FCurrPeriod FROM MMAisSet"_s), QString::number(current));
        } else {
            EXPECT_EQ(again.settled, u"上次中断的结帐留下的副本已删除。"_s);
            EXPECT_EQ(again.yearEndCopy, yearCopy);
        }
        EXPECT_TRUE(closingDoneMessage(again).contains(again.settled));
    }
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 1);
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
        EXPECT_FALSE(probe.rollbackTrans().isError());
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
            .execute(db::Sql::asWritten(
                         u"UPDATE IC交费 SET 实缴金额 = 12.5 WHERE FPeriod = %1 AND 用户编号 = 'X000001'"_s.arg(next),
                         db::Sql::Written::TestPlant{}),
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
