#include "accountsets/connection_settings.h"

#include "db_tool_fixture.h"
#include "startup/program_folder.h"

namespace wy::accountsets {
namespace {

class ConnectionSettingsTest : public testing::DbToolTest {};

TEST_F(ConnectionSettingsTest, SavedSettingsAreReadBackAndThePasswordIsEmptied)
{
    execute(QStringLiteral("UPDATE MMPosSet SET FSQL_Server='srv', FSQL_User='sa', FSQL_Password='secret', "
                           "FBackupPath='/b/20060101.BK'"));
    ASSERT_EQ(saveConnection(startup::posConfigPath(), QStringLiteral("/data/o'hara\\"), QStringLiteral("it's.ZQ")),
              QString());
    EXPECT_EQ(posSet(QStringLiteral("FSQL_Password")), QString()) << "no password is kept in clear";

    ConnectionSettings settings;
    ASSERT_EQ(readConnectionSettings(startup::posConfigPath(), settings), QString());
    EXPECT_EQ(settings.database, QStringLiteral("it's.ZQ"));
    EXPECT_EQ(settings.dataPath, QStringLiteral("/data/o'hara")); // one trailing separator less
    EXPECT_EQ(settings.backupPath, QStringLiteral("/b/20060101.BK"));

    ASSERT_EQ(saveBackupPath(startup::posConfigPath(), QStringLiteral("/b/o'neil.bk")), QString());
    EXPECT_EQ(posSet(QStringLiteral("FBackupPath")), QStringLiteral("/b/o'neil.bk"));
    EXPECT_EQ(posSet(QStringLiteral("FSQL_Database")), QStringLiteral("it's.ZQ"));
}

TEST_F(ConnectionSettingsTest, FailuresNameTheStep)
{
    execute(QStringLiteral("DELETE FROM MMPosSet"));
    ConnectionSettings settings;
    EXPECT_TRUE(readConnectionSettings(startup::posConfigPath(), settings)
                    .startsWith(QStringLiteral("读取工作端设置表失败。\r\n")));
    EXPECT_TRUE(saveConnection(startup::posConfigPath(), QString(), QStringLiteral("a.ZQ"))
                    .startsWith(QStringLiteral("更新工作端设置表失败。\r\n")));

    const QString missing = path(QStringLiteral("none/POS_CONFIG.ZQ"));
    EXPECT_TRUE(readConnectionSettings(missing, settings).startsWith(QStringLiteral("打开设置数据库错误。\r\n")));
    EXPECT_TRUE(
        saveBackupPath(missing, QStringLiteral("x")).startsWith(QStringLiteral("打开工作端设置数据库错误。\r\n")));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ConnectionSettingsTest, AccountSetPathOfTheSettings)
{
    struct Case {
        QString dataPath, database, expected;
    } cases[] = {
        {QStringLiteral("/data"), QStringLiteral("wy.ZQ"), QStringLiteral("/data/wy.ZQ")},
        {QStringLiteral(" /data/ "), QStringLiteral(" wy.ZQ "), QStringLiteral("/data/wy.ZQ")},
        {QStringLiteral(""), QStringLiteral("wy.ZQ"), QStringLiteral("/opt/wuye/wy.ZQ")},
        {QStringLiteral("   "), QStringLiteral("wy.ZQ"), QStringLiteral("/opt/wuye/wy.ZQ")},
        {QStringLiteral("/"), QStringLiteral("wy.ZQ"), QStringLiteral("/wy.ZQ")},
        {QStringLiteral("/data\\"), QStringLiteral("wy"), QStringLiteral("/data/wy")}, // no extension added
    };
    for (const Case& c : cases)
        EXPECT_EQ(accountSetPath(c.dataPath, c.database, QStringLiteral("/opt/wuye")), c.expected)
            << c.dataPath.toStdString();
}

} // namespace
} // namespace wy::accountsets
