/*
 * Follows the settings row of an account set between the MMAisSet table and the cache kept in
 * memory. LoadAisSet fills the cache, GetAisSet reads from it, and SetAisSet writes one column to
 * the table and then the cache. These loads and writes take their own hold on the shared
 * connection and give it back, while setAisSetColumns is called here with the connection already
 * open and returns its error instead of showing it. After each refusal the tests compare both
 * sides, because table and cache must keep agreeing.
 */
#include "platform/db/recordset.h"
#include "platform/ui/scripted_dialogs.h"
#include "services/program_info.h"
#include "session/account_set_file.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "session/windows/ais_settings_shown.h"
#include "session/windows/connection_failures.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

using namespace wy::session;
using wy::text::Value;

namespace {

class Settings : public fixtures::AccountSetTest {
protected:
    // The column as the table holds it, read on a connection of its own.
    Value stored(const QString& column)
    {
        // Reading on a separate connection bypasses the cache and sees what has been committed,
        // without changing the shared hold count. The column name goes into the statement as it
        // stands, so callers pass literal names.
        wy::db::Connection connection;
        EXPECT_FALSE(connection.openFile(dir.filePath(wy::session::current().aisFile)).isError());
        wy::db::Recordset row;
        EXPECT_FALSE(
            row.open(wy::db::Sql::asWritten("SELECT " + column + " FROM MMAisSet", wy::db::Sql::Written::TestPlant{}),
                     connection)
                .isError());
        return row.value(0);
    }

    // Declared before scope, which refers to it, so that scope is destroyed first.
    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope{dialogs};
};

TEST_F(Settings, LoadedColumnsAreFoundWithoutRegardToCase)
{
    EXPECT_TRUE(GetAisSet("FCurrPeriod").isNull()); // nothing loaded yet
    ASSERT_TRUE(LoadAisSet());
    EXPECT_EQ(GetAisSet("fcurrperiod").asInteger(), 200702);
    EXPECT_EQ(GetAisSet("FPRJNAME").toText(), "甲");
    // Null stands for three cases a caller cannot tell apart: nothing loaded, no such column, and
    // a column that holds Null.
    EXPECT_TRUE(GetAisSet("FNoSuchColumn").isNull());
    EXPECT_TRUE(GetAisSet("FAcctYearBeginDate").isNull()) << "a Null value";
    EXPECT_FALSE(AisConn().isOpen());
    EXPECT_EQ(wy::session::current().connRefCount, 0);
}

TEST_F(Settings, LoadKeepsTheHoldsOfOthers)
{
    OpenAisConn();
    ASSERT_TRUE(LoadAisSet());
    EXPECT_TRUE(AisConn().isOpen());
    // Loading adds a hold and gives back just that one, so the count returns to 1 and the
    // connection stays open.
    EXPECT_EQ(wy::session::current().connRefCount, 1);
}

TEST_F(Settings, LoadWithoutRowOrTableKeepsThePreviousCache)
{
    ASSERT_TRUE(LoadAisSet());
    // The table exists but its row is gone, which gives a different message from the missing table
    // further down.
    fixtures::createAccountSet(dir.filePath("Empty.ZQ"), {"DELETE FROM MMAisSet"});
    wy::session::current().aisFile = "Empty.ZQ";
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(LoadAisSet());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "访问帐套信息设置表记录失败！");
    EXPECT_EQ(dialogs.messages()[0].title, wy::services::AppTitle());
    // The value still comes from A.ZQ although aisFile now names Empty.ZQ: a failed load does not
    // clear the cache.
    EXPECT_EQ(GetAisSet("FPrjName").toText(), "甲");

    // A file without the MMAisSet table makes opening the settings table fail, before any row is
    // looked for. The block closes the connection that prepared the file before the load opens it.
    ASSERT_FALSE(wy::db::Connection::createFile(dir.filePath("Bare.ZQ")).isError());
    {
        wy::db::Connection bare(wy::db::nativeSqlite());
        ASSERT_FALSE(bare.openFile(dir.filePath("Bare.ZQ")).isError());
        ASSERT_FALSE(bare.execute("CREATE TABLE other (x LONG)").isError());
    }
    wy::session::current().aisFile = "Bare.ZQ";
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(LoadAisSet());
    EXPECT_EQ(dialogs.messages()[1].text, "打开帐套信息设置表失败！");
    // Both failing loads have given back their holds.
    EXPECT_EQ(wy::session::current().connRefCount, 0);
}

TEST_F(Settings, WrittenValueReachesTableAndCache)
{
    ASSERT_TRUE(LoadAisSet());
    EXPECT_TRUE(SetAisSet("FInitFlag", wy::services::DBTrue));
    // True is stored as -1, and the cache holds the same number.
    EXPECT_EQ(stored("FInitFlag").asInteger(), -1);
    EXPECT_EQ(GetAisSet("FInitFlag"), Value(-1));
    // The lower-case name has to reach the same column and cache entry as FPrjName.
    EXPECT_TRUE(SetAisSet("fprjname", "A'B"));
    EXPECT_EQ(stored("FPrjName").toText(), "A'B");
    EXPECT_TRUE(SetAisSet("FLateJFDate", Value::null()));
    EXPECT_TRUE(stored("FLateJFDate").isNull());
    EXPECT_TRUE(GetAisSet("FLateJFDate").isNull());
    // Bound, a text is only a value, whatever it holds.
    EXPECT_TRUE(SetAisSet("FPrjName", "x' WHERE 1=0 --"));
    EXPECT_EQ(stored("FPrjName").toText(), "x' WHERE 1=0 --");
    EXPECT_EQ(wy::session::current().connRefCount, 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

// A setting is a write of its own: inside another transaction, or with the
// settings row gone, it is refused with the reason, and the cache keeps the
// value the table holds.
TEST_F(Settings, AWriteThatCannotStandAloneOrFindsNoRowIsRefused)
{
    ASSERT_TRUE(LoadAisSet());
    ASSERT_EQ(OpenAisConn(), "");
    // The test's own transaction on the shared connection blocks the setting, which needs to start
    // one itself.
    ASSERT_FALSE(AisConn().beginTrans().isError());
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(SetAisSet("FPrjName", "新名"));
    // The rollback has to come before the delete. With the transaction still open, the second
    // attempt would be refused for the same reason as the first and never reach the missing row.
    ASSERT_FALSE(AisConn().rollbackTrans().isError());
    ASSERT_FALSE(AisConn().execute("DELETE FROM MMAisSet").isError());
    dialogs.answerMessage(wy::ui::vbOK);
    // An update that matches no row is a failure, not a silent success.
    EXPECT_FALSE(SetAisSet("FPrjName", "新名"));
    CloseAisConn();

    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text, "更新帐套设置表失败！\r\n此连接上已经有一个事务。");
    EXPECT_EQ(dialogs.messages()[1].text, "更新帐套设置表失败！\r\n帐套设置表中没有记录。");
    EXPECT_EQ(GetAisSet("FPrjName").toText(), "甲");
}

TEST_F(Settings, UnknownColumnOrFailingStatementChangesNothing)
{
    ASSERT_TRUE(LoadAisSet());
    dialogs.answerMessage(wy::ui::vbOK);
    // The column name is checked before anything is written, and the message names it.
    EXPECT_FALSE(SetAisSet("FNoSuchColumn", 1));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "帐套信息字段'FNoSuchColumn'不存在！\r\n");
    EXPECT_EQ(dialogs.messages()[0].icon, wy::ui::MsgIcon::Critical);

    dialogs.answerMessage(wy::ui::vbOK);
    // Here the column exists but the text cannot become a number, so the failure comes with the
    // update, and the old 200702 stays on both sides.
    EXPECT_FALSE(SetAisSet("FCurrPeriod", "二月")); // not a number
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.startsWith("更新帐套设置表失败！\r\n"));
    EXPECT_EQ(GetAisSet("FCurrPeriod").asInteger(), 200702);
    EXPECT_EQ(stored("FCurrPeriod").asInteger(), 200702);
    EXPECT_EQ(wy::session::current().connRefCount, 0);
    EXPECT_FALSE(AisConn().isOpen());
}

TEST_F(Settings, ColumnsWrittenTogetherOrNotAtAll)
{
    ASSERT_TRUE(LoadAisSet());
    // The caller opens the connection first and closes it at the end; the writes between share
    // this hold.
    ASSERT_EQ(openAisConnShowing(), "");
    EXPECT_FALSE(setAisSetColumns({{"fprjname", Value("A'B")}, {"FCurrPeriod", Value(200703)}}).isError());
    EXPECT_EQ(stored("FPrjName").toText(), "A'B");
    EXPECT_EQ(GetAisSet("FCurrPeriod").asInteger(), 200703);

    // An unknown column and a value of the wrong type are told apart by the error's category.
    const struct {
        const char* column;
        Value value;
        wy::db::ErrorCategory error;
    } refused[] = {
        {"FNoSuchColumn", Value(1), wy::db::ErrorCategory::Parameter},
        {"FCurrPeriod", Value("二月"), wy::db::ErrorCategory::Type},
    };
    for (const auto& r : refused) {
        // The valid column comes first on purpose: if the columns were written one by one, 新名
        // would already be in the table when the second one fails.
        const wy::db::DbError error = setAisSetColumns({{"FPrjName", Value("新名")}, {r.column, r.value}});
        EXPECT_EQ(error.category, r.error) << r.column;
        EXPECT_EQ(stored("FPrjName").toText(), "A'B") << r.column;
        EXPECT_EQ(GetAisSet("FPrjName").toText(), "A'B") << r.column;
    }

    ASSERT_FALSE(AisConn().execute("DELETE FROM MMAisSet").isError());
    // With the row deleted the statement itself is valid but changes nothing, which is reported as
    // RowChanged.
    EXPECT_EQ(setAisSetColumns({{"FPrjName", Value("新名")}}).category, wy::db::ErrorCategory::RowChanged);
    EXPECT_EQ(GetAisSet("FPrjName").toText(), "A'B");
    closeAisConnShowing();
    // None of the refusals above showed a message; showing the returned error is left to the
    // caller.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(Settings, SetWithoutAConnectionShowsOnlyTheOpenFailure)
{
    ASSERT_TRUE(LoadAisSet());
    wy::session::current().aisFile = "missing.ZQ";
    dialogs.answerMessage(wy::ui::vbOK);
    // When the connection cannot be opened the write is not tried, so the operator sees the open
    // failure and no second message about the update.
    EXPECT_FALSE(SetAisSet("FPrjName", "x"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "打开帐套数据库");
}

} // namespace
