/*
 * Checks how the workstation's settings row is saved and read back, and how an account set's path
 * is built from it. The tests plant values in MMPosSet with SQL, call the functions on the
 * settings file's path, and look at the returned text, which is empty on success and otherwise
 * begins with the step that failed. The path cases need no database.
 */
#include "accountsets/connection_settings.h"

#include "db_tool_fixture.h"
#include "startup/program_folder.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

class ConnectionSettingsTest : public testing::DbToolTest {};

TEST_F(ConnectionSettingsTest, SavedSettingsAreReadBackAndThePasswordIsEmptied)
{
    execute(u"UPDATE MMPosSet SET FSQL_Server='srv', FSQL_User='sa', FSQL_Password='secret', "
            "FBackupPath='/b/20060101.BK'");
    // The apostrophes would end an SQL literal early if the values were put into the statement
    // unescaped.
    ASSERT_EQ(saveConnection(startup::posConfigPath(), u"/data/o'hara\\"_s, u"it's.ZQ"_s), QString());
    EXPECT_EQ(posSet(u"FSQL_Password"_s), QString()) << "no password is saved in clear";

    ConnectionSettings settings;
    ASSERT_EQ(readConnectionSettings(startup::posConfigPath(), settings), QString());
    EXPECT_EQ(settings.database, u"it's.ZQ"_s);
    EXPECT_EQ(settings.dataPath, u"/data/o'hara"_s); // one trailing separator less
    EXPECT_EQ(settings.backupPath, u"/b/20060101.BK"_s);

    ASSERT_EQ(saveBackupPath(startup::posConfigPath(), u"/b/o'neil.bk"_s), QString());
    EXPECT_EQ(posSet(u"FBackupPath"_s), u"/b/o'neil.bk"_s);
    EXPECT_EQ(posSet(u"FSQL_Database"_s), u"it's.ZQ"_s);
}

TEST_F(ConnectionSettingsTest, FailuresNameTheStep)
{
    // With the row gone a read finds nothing and an update changes nothing; both have to count as
    // failures.
    execute(u"DELETE FROM MMPosSet");
    ConnectionSettings settings;
    EXPECT_TRUE(readConnectionSettings(startup::posConfigPath(), settings).startsWith(u"读取工作端设置表失败。\r\n"_s));
    EXPECT_TRUE(
        saveConnection(startup::posConfigPath(), QString(), u"a.ZQ"_s).startsWith(u"更新工作端设置表失败。\r\n"_s));

    // The folder none does not exist, and the last check shows that a failed open leaves no new
    // file behind.
    const QString missing = path(u"none/POS_CONFIG.ZQ"_s);
    EXPECT_TRUE(readConnectionSettings(missing, settings).startsWith(u"打开设置数据库错误。\r\n"_s));
    EXPECT_TRUE(saveBackupPath(missing, u"x"_s).startsWith(u"打开工作端设置数据库错误。\r\n"_s));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ConnectionSettingsTest, AccountSetPathOfTheSettings)
{
    // Spaces around both parts are trimmed, and a blank folder falls back to the program's: three
    // spaces with wy.ZQ give /opt/wuye/wy.ZQ. A lone / stays the root and does not become an empty
    // folder.
    struct Case {
        QString dataPath, database, expected;
    } cases[] = {
        {u"/data"_s, u"wy.ZQ"_s, u"/data/wy.ZQ"_s}, {u" /data/ "_s, u" wy.ZQ "_s, u"/data/wy.ZQ"_s},
        {u""_s, u"wy.ZQ"_s, u"/opt/wuye/wy.ZQ"_s},  {u"   "_s, u"wy.ZQ"_s, u"/opt/wuye/wy.ZQ"_s},
        {u"/"_s, u"wy.ZQ"_s, u"/wy.ZQ"_s},          {u"/data\\"_s, u"wy"_s, u"/data/wy"_s}, // no extension added
    };
    for (const Case& c : cases)
        EXPECT_EQ(accountSetPath(c.dataPath, c.database, u"/opt/wuye"_s), c.expected) << c.dataPath.toStdString();
}

} // namespace
} // namespace wy::accountsets
