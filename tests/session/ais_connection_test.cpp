/*
 * Exercises the counted sharing of one account-set connection, the window object that takes a hold
 * on it, and separate connections that do not count. Opening adds a hold in the session's
 * connRefCount, closing takes one away, and the connection goes down when the count reaches zero.
 * The session's aisFile decides which file an open uses, so changing it while holds exist replaces
 * the connection. The variants that show failures report through scripted dialogs, which need
 * their answers queued before the call.
 */
#include "platform/db/connection.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_dialogs.h"
#include "services/program_info.h"
#include "session/account_set_file.h"
#include "session/ais_connection.h"
#include "session/database_connections.h"
#include "session/session.h"
#include "session/windows/ais_conn_hold.h"
#include "session/windows/connection_failures.h"

#include <gtest/gtest.h>

using namespace wy::session;

namespace {

// Adds a second account set, B.ZQ, beside the A.ZQ of the base fixture, so that a test can switch
// files.
class SharedConnection : public fixtures::AccountSetTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp returns from that function alone; the wrapper stops
        // this one too, before it writes into a folder that may not exist.
        ASSERT_NO_FATAL_FAILURE(AccountSetTest::SetUp());
        fixtures::createAccountSet(dir.filePath("B.ZQ"), {fixtures::settingsRow("乙")});
    }

    static bool isOpen() { return AisConn().isOpen(); }
};

TEST_F(SharedConnection, TwoHoldersKeepItOpenUntilTheLastCloses)
{
    EXPECT_EQ(OpenAisConn(), "");
    EXPECT_EQ(OpenAisConn(), "");
    EXPECT_EQ(wy::session::current().connRefCount, 2);
    EXPECT_EQ(LastAisFile(), "A.ZQ");
    EXPECT_EQ(CloseAisConn(), "");
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(wy::session::current().connRefCount, 1);
    EXPECT_EQ(CloseAisConn(), "");
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(wy::session::current().connRefCount, 0);
}

TEST_F(SharedConnection, SwitchingTheFileWhileHeldReopensWithOneHold)
{
    OpenAisConn();
    OpenAisConn();
    // Changing the name does nothing to the open connection; the next open notices the difference.
    // The two holds on A.ZQ are dropped and the count restarts at 1 instead of reaching 3, so a
    // single close is then enough.
    wy::session::current().aisFile = "B.ZQ";
    EXPECT_EQ(OpenAisConn(), "");
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(AisConn().dataSource().endsWith("B.ZQ"));
    EXPECT_EQ(wy::session::current().connRefCount, 1);
    EXPECT_EQ(LastAisFile(), "B.ZQ");
    CloseAisConn();
    EXPECT_FALSE(isOpen());
}

TEST_F(SharedConnection, ForcedCloseEndsEveryHold)
{
    for (int i = 0; i < 3; ++i)
        OpenAisConn();
    // With the count put to 1 by hand, the next close is the last one, although three opens came
    // before it.
    wy::session::current().connRefCount = 1;
    EXPECT_EQ(closeAisConnShowing(), "");
    EXPECT_FALSE(isOpen());
    // The former holders may still close in their turn. Each such call succeeds and leaves the
    // count at 0, never below it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(closeAisConnShowing(), "");
        EXPECT_EQ(wy::session::current().connRefCount, 0);
    }
}

TEST_F(SharedConnection, AFailedOpenChangesNoHold)
{
    // A completed open and close leaves A.ZQ as the last file, which the failed open must not
    // overwrite.
    OpenAisConn();
    CloseAisConn();
    wy::session::current().aisFile = "missing.ZQ";
    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope(dialogs);
    dialogs.answerMessage(wy::ui::vbOK);
    const QString error = openAisConnShowing();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(wy::session::current().connRefCount, 0);
    EXPECT_EQ(LastAisFile(), "A.ZQ");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, error);
    EXPECT_EQ(dialogs.messages()[0].title, "打开帐套数据库");
    EXPECT_EQ(dialogs.messages()[0].icon, wy::ui::MsgIcon::Critical);
    EXPECT_EQ(OpenAisConn(), error); // silent when not asked
}

// A window's hold: taken once however often asked, given back when it ends;
// a hold that failed to open gives nothing back.
TEST_F(SharedConnection, HoldObjectGivesItsHoldBackWhenItEnds)
{
    AisConnHold outer;
    EXPECT_EQ(outer.take(false), "");
    {
        AisConnHold window;
        EXPECT_EQ(window.take(false), "");
        // A second take by the same object adds nothing: the count is 2, one for each object, not
        // 3.
        EXPECT_EQ(window.take(false), "");
        EXPECT_TRUE(window.held());
        EXPECT_EQ(wy::session::current().connRefCount, 2);
    }
    EXPECT_EQ(wy::session::current().connRefCount, 1);
    outer.release();
    // Releasing twice is allowed; the second call finds no hold to give back.
    outer.release();
    EXPECT_FALSE(isOpen());

    wy::session::current().aisFile = "missing.ZQ";
    {
        // The end of this block destroys an object without a hold, and the count has to stay at 0.
        AisConnHold failed;
        EXPECT_NE(failed.take(false), "");
        EXPECT_FALSE(failed.held());
    }
    EXPECT_EQ(wy::session::current().connRefCount, 0);
}

TEST_F(SharedConnection, PrivateConnectionsOpenCloseAndReopenOnAnotherFile)
{
    wy::db::Connection connection;
    EXPECT_EQ(closeDBShowing(connection), ""); // closed: nothing to do
    EXPECT_EQ(openDBShowing("access", connection, dir.filePath("A.ZQ")), "");
    // The database kind is matched without regard to case, and opening an already open connection
    // moves it to the new file.
    EXPECT_EQ(openDBShowing("ACCESS", connection, dir.filePath("B.ZQ")), "");
    EXPECT_TRUE(connection.dataSource().endsWith("B.ZQ"));
    EXPECT_EQ(closeDBShowing(connection), "");
    EXPECT_FALSE(connection.isOpen());
    // Private connections leave the shared count alone.
    EXPECT_EQ(wy::session::current().connRefCount, 0);

    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope(dialogs);
    dialogs.answerMessage(wy::ui::vbOK);
    const QString error = openDBShowing("ACCESS", connection, dir.filePath("none.ZQ"));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "打开数据库");
    // An unsupported kind is refused even though the file exists.
    EXPECT_FALSE(OpenDB("SQLSERVER", connection, dir.filePath("A.ZQ")).isEmpty());
}

TEST_F(SharedConnection, ThePasswordOfTheConnectionStringIsASetting)
{
    const QString standard = connectionStringFor("ACCESS", "/data/A.ZQ");
    EXPECT_TRUE(standard.startsWith("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/A.ZQ;"));
    EXPECT_TRUE(standard.contains("system.mdw"));
    EXPECT_TRUE(standard.endsWith("Jet OLEDB:Database Password=")) << standard.toStdString(); // no built-in one
    // The password is looked up each time a string is built, so the changed setting shows in the
    // next call.
    ASSERT_TRUE(wy::registry::setString(wy::services::RegKeyPath, "DatabasePassword", "another"));
    EXPECT_TRUE(connectionStringFor("ACCESS", "/data/A.ZQ").endsWith("Jet OLEDB:Database Password=another"));
}

} // namespace
