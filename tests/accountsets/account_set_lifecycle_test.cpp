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

namespace wy::accountsets::test {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"DEMO.ZQ"_qs);
        ASSERT_EQ(makeClosingSet(path), QString());
        ASSERT_EQ(nativeExecute(path, u"UPDATE MM单据编号 SET FBillLastNo = 57; UPDATE MMAisSet SET FDecimalJE = 3"_qs),
                  QString());
        ASSERT_FALSE(connection.openFile(path).isError());
        init.fileName = u"DEMO.ZQ"_qs;
        init.operatorName = u"王丽"_qs;
        init.programVersion = u"4.0.0"_qs;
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
    const QString period = value(u"SELECT FCurrPeriod FROM MMAisSet"_qs);
    const QString rows = value(u"SELECT COUNT(*) FROM IC交费"_qs);
    EXPECT_EQ(enableAccountSet(connection, {2001, 1, 12, QDate(2001, 1, 1)}), u"本帐套已经启用，不能再次启用。"_qs);
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_qs), period);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_qs), rows);
}

TEST_F(Lifecycle, ClearingResetsTheSettingsRowAndKeepsTheChosenBaseData)
{
    init.keepBuildings = false;
    ASSERT_EQ(clearAccountData(connection, init), QString());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_qs), u"0"_qs);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC分摊费用"_qs), u"0"_qs);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM MM楼座"_qs), u"0"_qs);
    EXPECT_NE(value(u"SELECT COUNT(*) FROM MM区域"_qs), u"0"_qs);
    EXPECT_NE(value(u"SELECT COUNT(*) FROM MM用户"_qs), u"0"_qs);
    EXPECT_EQ(value(u"SELECT FBillLastNo FROM MM单据编号"_qs), u"0"_qs);
    EXPECT_EQ(value(u"SELECT IFNULL(FCurrPeriod, 'Null') || IFNULL(FStartPeriod, 'Null') || FInitFlag || "
                    "FDesigner || FCtDate || FDecimalJE FROM MMAisSet"_qs),
              u"NullNull0王丽2024-05-063"_qs);
}

TEST_F(Lifecycle, AreasTakeTheirBuildingsAlong)
{
    init.keepAreas = false;
    ASSERT_EQ(clearAccountData(connection, init), QString());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM MM区域"_qs) + value(u"SELECT COUNT(*) FROM MM楼座"_qs), u"00"_qs);
    EXPECT_NE(value(u"SELECT COUNT(*) FROM MM用户"_qs), u"0"_qs);
}

TEST_F(Lifecycle, FailedSettingsStepLeavesEverythingAsItWas)
{
    init.today = QDate(); // an empty creation date breaks the settings row's date check
    const QString rows = value(u"SELECT COUNT(*) FROM IC交费"_qs);
    const QString failure = clearAccountData(connection, init);
    EXPECT_TRUE(failure.startsWith(u"处理帐套设置表［MMAisSet］失败！\r\n"_qs)) << qPrintable(failure);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_qs), rows);
    EXPECT_EQ(value(u"SELECT FBillLastNo FROM MM单据编号"_qs), u"57"_qs);
    EXPECT_EQ(value(u"SELECT FInitFlag FROM MMAisSet"_qs), u"True"_qs);
}

TEST_F(Lifecycle, ClearedSetIsEnabledAgainWithRowsForEveryone)
{
    ASSERT_EQ(clearAccountData(connection, init), QString());
    ASSERT_EQ(enableAccountSet(connection, {2024, 15, 24, QDate(2024, 8, 16)}), QString());
    EXPECT_EQ(
        value(u"SELECT FStartPeriod || '/' || FCurrPeriod || '/' || FPeriodsPerYear || '/' || FInitFlag || '/' || "
              "FCurrBeginDate FROM MMAisSet"_qs),
        u"202415/202415/24/-1/2024-08-16"_qs);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod = 202415"_qs),
              value(u"SELECT COUNT(*) FROM MM用户"_qs));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod = 202415"_qs),
              value(u"SELECT COUNT(*) FROM MM楼座"_qs));
}

TEST_F(Lifecycle, ConfigurationNamingAnotherSetIsRefused)
{
    const QString posConfig = dir.filePath(u"POS_CONFIG.ZQ"_qs);
    ASSERT_EQ(schema::createPosConfig(posConfig, u"DEMO.ZQ"_qs), QString());
    ASSERT_EQ(saveConnection(posConfig, dir.path(), u"DEMO.ZQ"_qs), QString());
    EXPECT_EQ(checkConfiguredAccountSet(posConfig, dir.path(), path), QString());
    ASSERT_EQ(saveConnection(posConfig, dir.path(), u"OTHER.ZQ"_qs), QString());
    EXPECT_TRUE(checkConfiguredAccountSet(posConfig, dir.path(), path).contains(u"OTHER.ZQ"_qs));
}

} // namespace
} // namespace wy::accountsets::test
