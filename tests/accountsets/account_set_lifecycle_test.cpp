// Enabling and clearing an account set: one transaction each, a started set
// never enabled again, and the set that is open the one that is cleared.
#include "accountsets/account_data_init.h"
#include "accountsets/account_set_enabling.h"
#include "accountsets/connection_settings.h"
#include "closing_account_set.h"
#include "platform/db/connection.h"
#include "schema/pos_config.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

// Each test works on a set of its own in a temporary folder. The operations run through the open
// connection, while value() reads by the file's path, so what a test expects is looked up apart
// from the connection that made the change.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"DEMO.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(makeClosingSet(path));
        // Planted values the tests look for later: clearing must turn 57 into 0 and keep the 3,
        // and a failed clearing must leave the 57.
        ASSERT_EQ(nativeExecute(path, u"UPDATE MM单据编号 SET FBillLastNo = 57; UPDATE MMAisSet SET FDecimalJE = 3"_s),
                  QString());
        ASSERT_FALSE(connection.openFile(path).isError());
        init.fileName = u"DEMO.ZQ"_s;
        init.operatorName = u"王丽"_s;
        init.programVersion = u"4.0.0"_s;
        init.today = QDate(2024, 5, 6);
    }
    QString value(const QString& sql) { return nativeValue(path, sql); }

    QTemporaryDir dir;
    QString path;
    db::Connection connection;
    DataInitRequest init;
};

TEST_F(Lifecycle, StartedSetIsNotEnabledAgain)
{
    const QString period = value(u"SELECT FCurrPeriod FROM MMAisSet"_s);
    const QString rows = value(u"SELECT COUNT(*) FROM IC交费"_s);
    // Year, period number, periods a year and first day. They differ from what the set holds, so
    // an enabling that went through would show in the period read below.
    EXPECT_EQ(enableAccountSet(connection, {2001, 1, 12, QDate(2001, 1, 1)}), u"本帐套已经启用，不能再次启用。"_s);
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s), period);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_s), rows);
}

TEST_F(Lifecycle, ClearingResetsTheSettingsRowAndKeepsTheChosenBaseData)
{
    init.keepBuildings = false;
    ASSERT_EQ(clearAccountData(connection, init), QString());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC分摊费用"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM MM楼座"_s), u"0"_s);
    EXPECT_NE(value(u"SELECT COUNT(*) FROM MM区域"_s), u"0"_s);
    EXPECT_NE(value(u"SELECT COUNT(*) FROM MM用户"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT FBillLastNo FROM MM单据编号"_s), u"0"_s);
    // The parts are joined without a separator: Null, Null, 0, 王丽, 2024-05-06 and the planted 3,
    // hence the ending 063. IFNULL is needed because one NULL would make the whole joined text
    // NULL.
    EXPECT_EQ(value(u"SELECT IFNULL(FCurrPeriod, 'Null') || IFNULL(FStartPeriod, 'Null') || FInitFlag || "
                    "FDesigner || FCtDate || FDecimalJE FROM MMAisSet"_s),
              u"NullNull0王丽2024-05-063"_s);
}

TEST_F(Lifecycle, AreasTakeTheirBuildingsAlong)
{
    // keepBuildings is left as it was, so the buildings go only because their areas do. The two
    // counts are joined as text, hence 00.
    init.keepAreas = false;
    ASSERT_EQ(clearAccountData(connection, init), QString());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM MM区域"_s) + value(u"SELECT COUNT(*) FROM MM楼座"_s), u"00"_s);
    EXPECT_NE(value(u"SELECT COUNT(*) FROM MM用户"_s), u"0"_s);
}

TEST_F(Lifecycle, FailedSettingsStepLeavesEverythingAsItWas)
{
    init.today = QDate(); // an empty creation date breaks the settings row's date check
    const QString rows = value(u"SELECT COUNT(*) FROM IC交费"_s);
    const QString failure = clearAccountData(connection, init);
    // The message names the step that failed. The fee rows, the bill number and the started flag
    // must then all read as before, which shows that the clearing is undone as a whole.
    EXPECT_TRUE(failure.startsWith(u"处理帐套设置表［MMAisSet］失败！\r\n"_s)) << qPrintable(failure);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_s), rows);
    EXPECT_EQ(value(u"SELECT FBillLastNo FROM MM单据编号"_s), u"57"_s);
    // Read alone the flag comes back as True; joined to other text, as in the next test, it comes
    // back as -1.
    EXPECT_EQ(value(u"SELECT FInitFlag FROM MMAisSet"_s), u"True"_s);
}

TEST_F(Lifecycle, ClearedSetIsEnabledAgainWithRowsForEveryone)
{
    ASSERT_EQ(clearAccountData(connection, init), QString());
    // Period 15 of 2024 gives the code 2024 * 100 + 15 = 202415. The date is stored as given:
    // 2024-08-16 is kept although period 15 of 24 would begin on the first of August.
    ASSERT_EQ(enableAccountSet(connection, {2024, 15, 24, QDate(2024, 8, 16)}), QString());
    EXPECT_EQ(
        value(u"SELECT FStartPeriod || '/' || FCurrPeriod || '/' || FPeriodsPerYear || '/' || FInitFlag || '/' || "
              "FCurrBeginDate FROM MMAisSet"_s),
        u"202415/202415/24/-1/2024-08-16"_s);
    // One fee row for each householder and one apportioned cost row for each building, all in the
    // starting period.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod = 202415"_s), value(u"SELECT COUNT(*) FROM MM用户"_s));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod = 202415"_s),
              value(u"SELECT COUNT(*) FROM MM楼座"_s));
}

TEST_F(Lifecycle, ConfigurationNamingAnotherSetIsRefused)
{
    const QString posConfig = dir.filePath(u"POS_CONFIG.ZQ"_s);
    ASSERT_EQ(schema::createPosConfig(posConfig, u"DEMO.ZQ"_s), QString());
    // The same folder and set are checked twice and only the configured name changes between, so
    // the refusal can come from nothing but that name.
    ASSERT_EQ(saveConnection(posConfig, dir.path(), u"DEMO.ZQ"_s), QString());
    EXPECT_EQ(checkConfiguredAccountSet(posConfig, dir.path(), path), QString());
    ASSERT_EQ(saveConnection(posConfig, dir.path(), u"OTHER.ZQ"_s), QString());
    EXPECT_TRUE(checkConfiguredAccountSet(posConfig, dir.path(), path).contains(u"OTHER.ZQ"_s));
}

} // namespace
} // namespace wy::accountsets::test
