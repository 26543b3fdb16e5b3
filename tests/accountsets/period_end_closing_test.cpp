// Closing a period of the demo account set: what is carried, what is released,
// the settings and the counter, the year-end copy, and the failures that leave
// the set as it was.
#include "accountsets/period_end_closing.h"
#include "closing_account_set.h"
#include "platform/db/connection.h"
#include "support/demo_session_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

class Closing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"DEMO.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(makeClosingSet(path));
        // Balances and readings that differ by householder, the period
        // calculated, one householder cancelled, one without a row this
        // period, a bill counter in use.
        ASSERT_EQ(nativeExecute(
                      path,
                      u"UPDATE IC交费 SET 期末结余 = (rowid % 97) * 3.5 - 40, [02] = rowid % 41, FCalculated = -1;"
                      "UPDATE MM用户 SET 注销日期 = '2000-01-01' WHERE 用户编号 = (SELECT MIN(用户编号) FROM MM用户);"
                      "DELETE FROM IC交费 WHERE 用户编号 = (SELECT MAX(用户编号) FROM MM用户);"
                      "UPDATE MM单据编号 SET FBillLastNo = 57"_s),
                  QString());
        request = requestFor(path);
    }

    ClosingResult closeSet(const ClosingRequest& r) { return closeOn(engine(), path, r); }
    virtual db::test::TestEngine engine() const { return db::test::TestEngine::Sqlite; }

    QString value(const QString& sql) { return nativeValue(path, sql); }

    QTemporaryDir dir;
    QString path;
    ClosingRequest request;
};

// The same where the test's engine keeps the set, in the middle of its year
// (the year end's copy on a server is the server store's test).
class EngineClosing : public Closing, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Closing::SetUp());
        const int period = request.current.year * 100 + 6;
        ASSERT_EQ(nativeExecute(path,
                                u"UPDATE IC交费 SET FPeriod = %1;UPDATE IC分摊费用 SET FPeriod = %1;"
                                "UPDATE MMAisSet SET FCurrPeriod = %1"_s.arg(period)),
                  QString());
        request = requestFor(path);
    }
    db::test::TestEngine engine() const override { return GetParam(); }
    bool onServer() const { return GetParam() == db::test::TestEngine::Postgres; }
};

INSTANTIATE_TEST_SUITE_P(Engines, EngineClosing, ::testing::ValuesIn(wy::test::BothEngines), wy::test::engineCaseName);

TEST_P(EngineClosing, CarriesEveryBalanceAndCarriedItemOfActiveHouseholders)
{
    const int current = request.current.code();
    const CarriedRows expected = expectedCarry(path, current);
    ASSERT_GT(expected.size(), 100u);
    const QString buildings = value(u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod = %1"_s.arg(current));

    const ClosingResult result = closeSet(request);
    ASSERT_EQ(result.error, QString());
    const int next = result.next.code();
    EXPECT_EQ(carriedRows(path, next), expected);
    // Everything else starts afresh, not calculated yet; items without a
    // carry-forward are empty.
    EXPECT_EQ(
        value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod = %1 AND (本期金额 <> 0 OR 滞纳金 <> 0 OR 应缴金额 <> 0 "
              "OR 实缴金额 <> 0 OR 期末结余 <> 0 OR FFlag <> '' OR FCalculated <> 0 OR [02] IS NOT NULL "
              "OR [03] IS NOT NULL)"_s.arg(next)),
        u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod = %1 AND 本期金额 = 0"_s.arg(next)), buildings);
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s), QString::number(next));
    EXPECT_EQ(value(u"SELECT FCurrBeginDate FROM MMAisSet"_s), request.firstDate.toString(u"yyyy-MM-dd"));
    EXPECT_EQ(value(u"SELECT FCurrEndDate FROM MMAisSet"_s), request.lastDate.toString(u"yyyy-MM-dd"));
    EXPECT_EQ(value(u"SELECT FBillLastNo FROM MM单据编号"_s), u"0"_s);
    EXPECT_TRUE(result.yearEndCopy.isEmpty() || request.current.number == 12);
}

TEST_F(Closing, DeadlineFollowsTheNewPeriodsMonth)
{
    ASSERT_EQ(nativeExecute(path, u"UPDATE MMAisSet SET FJFEndDay = 31"_s), QString());
    const ClosingResult result = closeSet(request);
    ASSERT_EQ(result.error, QString());
    const QDate first = periodFirstDay(result.next, 12);
    EXPECT_EQ(value(u"SELECT IFNULL(FLateJFDate, 'Null') FROM MMAisSet"_s),
              first.daysInMonth() == 31 ? first.toString(u"yyyy-MM-31") : u"Null"_s);
}

TEST_P(EngineClosing, ReleasesAreasAndBuildingsByBothKeysDespiteNulls)
{
    // Building 23 of area 1 is in use; building 3 of area 12 is not, though
    // their keys joined read alike. A householder without area or building
    // must not keep anything. Area 12 keeps its flag: it still has a building.
    ASSERT_EQ(
        nativeExecute(
            path,
            u"INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('Y', '1', '一'), ('Y', '12', '十二'), ('Y', '77', '空');"
            "INSERT INTO MM楼座 (FFlag, 区号, 楼号, 名称) VALUES ('Y', '1', '23', 'a'), ('Y', '12', '3', 'b');"
            "INSERT INTO MM用户 (用户编号, 区号, 楼号) VALUES ('N1', '1', '23'), ('N2', NULL, NULL)"_s),
        QString());
    ASSERT_EQ(closeSet(request).error, QString());
    EXPECT_EQ(value(u"SELECT FFlag FROM MM楼座 WHERE 区号 = '1' AND 楼号 = '23'"_s), u"Y"_s);
    EXPECT_EQ(value(u"SELECT FFlag FROM MM楼座 WHERE 区号 = '12' AND 楼号 = '3'"_s), u"N"_s);
    EXPECT_EQ(value(u"SELECT FFlag FROM MM区域 WHERE 区号 = '12'"_s), u"Y"_s);
    EXPECT_EQ(value(u"SELECT FFlag FROM MM区域 WHERE 区号 = '77'"_s), u"N"_s);
}

TEST_F(Closing, EmptyBillCounterGetsItsRow)
{
    ASSERT_EQ(nativeExecute(path, u"DELETE FROM MM单据编号"_s), QString());
    ASSERT_EQ(closeSet(request).error, QString());
    EXPECT_EQ(value(u"SELECT COUNT(*) || '/' || MAX(FBillLastNo) FROM MM单据编号"_s), u"1/0"_s);
}

class YearEnd : public Closing {
protected:
    void SetUp() override
    {
        Closing::SetUp();
        const int year = request.current.year;
        ASSERT_EQ(
            nativeExecute(path,
                          u"UPDATE IC交费 SET FPeriod = %1;UPDATE IC分摊费用 SET FPeriod = %1;"
                          "UPDATE MMAisSet SET FCurrPeriod = %1, FCurrYear = %2, FJFEndDay = 20"_s.arg(year * 100 + 12)
                              .arg(year)),
            QString());
        request = requestFor(path);
        copy = yearEndCopyPath(path, year);
    }
    QString copy;
};

TEST_F(YearEnd, CopiesTheSetAsClosedBesideItAndSaysSo)
{
    const int year = request.current.year;
    const ClosingResult result = closeSet(request);
    ASSERT_EQ(result.error, QString());
    EXPECT_EQ(result.next.code(), (year + 1) * 100 + 1);
    EXPECT_EQ(copy, dir.filePath(u"DEMO_%1.ZQ"_s.arg(year)));
    EXPECT_EQ(result.yearEndCopy, copy);
    EXPECT_TRUE(closingDoneMessage(result).contains(copy));
    EXPECT_EQ(nativeValue(copy, u"SELECT FCurrPeriod FROM MMAisSet"_s), QString::number(year * 100 + 12));
    EXPECT_EQ(nativeValue(copy, u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod > %1"_s.arg(year * 100 + 12)), u"0"_s);
    EXPECT_EQ(value(u"SELECT FLateJFDate FROM MMAisSet"_s), u"%1-01-20"_s.arg(year + 1));
}

TEST_F(YearEnd, FailedCopyStopsTheClosing)
{
    ASSERT_TRUE(QDir().mkpath(closingCopyPath(path) + u"-copying/in_the_way"_s)); // a folder where the copy is built
    const ClosingResult result = closeSet(request);
    EXPECT_TRUE(result.error.startsWith(u"生成原帐套的副本失败！\r\n"_s)) << qPrintable(result.error);
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s), QString::number(request.current.code()));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod > %1"_s.arg(request.current.code())), u"0"_s);
}

// A file of the copy's name is never overwritten: the copy takes the next
// free name. A closing that fails after the copy leaves no copy behind.
TEST_F(YearEnd, TheCopyNeverOverwritesAndGoesWhenTheClosingFails)
{
    QFile earlier(copy);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an office's own file");
    earlier.close();
    const QString second = dir.filePath(u"DEMO_%1_2.ZQ"_s.arg(request.current.year));
    ASSERT_EQ(yearEndCopyPath(path, request.current.year), second);

    ASSERT_EQ(nativeExecute(path, u"UPDATE MM收费项目 SET 结转 = '[02]+' WHERE 取费代码 = '01'"_s), QString());
    EXPECT_NE(closeSet(request).error, QString());
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_FALSE(QFile::exists(closingCopyPath(path)));

    ASSERT_EQ(nativeExecute(path, u"UPDATE MM收费项目 SET 结转 = '[02]' WHERE 取费代码 = '01'"_s), QString());
    const ClosingResult result = closeSet(request);
    ASSERT_EQ(result.error, QString());
    EXPECT_EQ(result.yearEndCopy, second);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an office's own file"));
}

// The set's own name stays as it stands, placeholders and all.
TEST(YearEndCopyName, KeepsTheSetsNameAndTakesTheNextFreeNumber)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    const struct {
        const char16_t* set;
        const char16_t* taken; // an existing file, or none
        const char16_t* copy;
    } cases[] = {
        {u"帐套.ZQ", nullptr, u"帐套_2024.ZQ"},
        {u"帐套%1.ZQ", nullptr, u"帐套%1_2024.ZQ"},
        {u"%2%1.ZQ", u"%2%1_2024.ZQ", u"%2%1_2024_2.ZQ"},
    };
    for (const auto& c : cases) {
        if (c.taken) {
            QFile taken(dir.filePath(QString::fromUtf16(c.taken)));
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(yearEndCopyPath(dir.filePath(QString::fromUtf16(c.set)), 2024),
                  dir.filePath(QString::fromUtf16(c.copy)));
    }
}

TEST_F(Closing, PeriodClosedMeanwhileElsewhereIsRefusedAndLeavesNothing)
{
    ClosingRequest stale = request;
    stale.current = {request.current.year - 1, request.current.number};
    const ClosingResult result = closeSet(stale);
    EXPECT_TRUE(result.error.startsWith(u"更新帐套设置表失败！\r\n"_s)) << qPrintable(result.error);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod <> %1"_s.arg(request.current.code())), u"0"_s);
    EXPECT_EQ(value(u"SELECT FBillLastNo FROM MM单据编号"_s), u"57"_s);
}

// An unpaid row the calculation has not charged would carry its opening
// balance without the period's charge, and no calculation reaches a closed
// period: the closing is refused with nothing written. A row charged at 0, a
// row with an amount (saved in fee entry) or a paid row does not stop it.
TEST_P(EngineClosing, APeriodWithUnpaidRowsNotCalculatedIsNotClosed)
{
    const int current = request.current.code();
    const struct {
        const char* what;
        const char* rows; // the state given to two unpaid rows of the period
        bool refused;
        bool onServer; // run on the server too
    } cases[] = {
        {"not calculated", "FCalculated = 0, 本期金额 = 0, 应缴金额 = 0", true, false},
        {"amounts Null, not calculated", "FCalculated = 0, 本期金额 = NULL, 应缴金额 = NULL", true, true},
        {"charged at 0", "FCalculated = -1, 本期金额 = 0, 应缴金额 = 0", false, false},
        {"an amount", "FCalculated = 0, 本期金额 = 12.5, 应缴金额 = 12.5", false, false},
        {"paid", "FCalculated = 0, 本期金额 = 0, 应缴金额 = 0, FFlag = 'Y'", false, false},
    };
    for (const auto& c : cases) {
        if (onServer() && !c.onServer)
            continue;
        SCOPED_TRACE(c.what);
        ASSERT_EQ(nativeExecute(path,
                                u"DELETE FROM IC交费 WHERE FPeriod <> %1; DELETE FROM IC分摊费用 WHERE FPeriod <> %1; "
                                "UPDATE IC交费 SET FFlag = '', "
                                "FCalculated = -1; UPDATE IC交费 SET %2 WHERE rowid IN (SELECT rowid FROM "
                                "IC交费 LIMIT 2); UPDATE MMAisSet SET FCurrPeriod = %1"_s.arg(current)
                                    .arg(QString::fromUtf8(c.rows))),
                  QString());
        const ClosingResult result = closeSet(request);
        if (c.refused) {
            EXPECT_EQ(result.error, uncalculatedClosingRefusal(current, 2));
            EXPECT_EQ(result.error,
                      u"第%1期有 2 条记录的费用尚未计算，不能结帐。\r\n"
                      "请先进行费用综合计算，再进行期末结帐。"_s.arg(current));
            EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s), QString::number(current));
            EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod <> %1"_s.arg(current)), u"0"_s);
        } else {
            EXPECT_EQ(result.error, QString());
        }
    }
}

// An expression that does not translate, or leaves text unread, is refused,
// never cut short.
TEST_F(Closing, BadCarryForwardExpressionRollsEverythingBack)
{
    for (const char* expression : {"([02]+", "[02] [03]", "[02]/*x*/"}) {
        SCOPED_TRACE(expression);
        ASSERT_EQ(
            nativeExecute(
                path, u"UPDATE MM收费项目 SET 结转 = '%1' WHERE 取费代码 = '01'"_s.arg(QString::fromUtf8(expression))),
            QString());
        const ClosingResult result = closeSet(request);
        EXPECT_TRUE(result.error.startsWith(u"程序生成交费数据失败！\r\n结转表达式错误："_s))
            << qPrintable(result.error);
        EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s), QString::number(request.current.code()));
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod <> %1"_s.arg(request.current.code())), u"0"_s);
    }
}

TEST(NextPeriodDates, ChecksInTheDialogsOrder)
{
    EXPECT_EQ(checkNextPeriodDates(u"2007-07-01"_s, u" "_s), u"下一会计期间结束日期不能为空！"_s);
    EXPECT_EQ(checkNextPeriodDates(u"2007-07-01"_s, u"2007-07-32"_s), u"下一会计期间结束日期无效！"_s);
    EXPECT_EQ(checkNextPeriodDates(u"2007-07-01"_s, u"2007-06-30"_s),
              u"日期无效获下期结束日期不能小于下期开始日期！"_s);
    EXPECT_EQ(checkNextPeriodDates(u"2007-07-01"_s, u"2007-07-31"_s), QString());
}

} // namespace
} // namespace wy::accountsets::test
