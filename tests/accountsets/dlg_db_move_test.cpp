// The database tool's move to a server: the connection's fields as libpq
// reads them, and the window copying the set to the test server with its
// verdict, or refusing a database that holds a set already.
#include "accountsets/connection_settings.h"
#include "accountsets/set_copy.h"
#include "accountsets/windows/db_connection_page.h"
#include "accountsets/windows/dlg_db_man.h"
#include "accountsets/windows/dlg_db_move.h"

#include "db_tool_fixture.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/server_databases.h"
#include "session/session.h"
#include "startup/program_folder.h"
#include "support/answered_dialogs.h"
#include "support/first_value.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

TEST(ServerFieldsText, EachFieldQuotedAsLibpqReadsItAndTheTargetNamedAsAPersonReadsIt)
{
    // The fields are given as server, database, user and password. A single colon splits off a
    // port, so db.office:5433 becomes two settings, while fe80::1 with its several colons stays
    // one host. An empty user is left out of both texts. In the password a quote or a backslash
    // gets a backslash before it, and the text meant for people never shows the password.
    const struct {
        ServerFields fields;
        QString text;
        QString shown;
    } cases[] = {
        {{u"db.office"_s, u"wuye"_s, u"clerk"_s, {}},
         u"host='db.office' user='clerk' dbname='wuye'"_s,
         u"服务器 db.office，数据库 wuye，用户 clerk"_s},
        {{u"db.office:5433"_s, u"wuye"_s, {}, {}},
         u"host='db.office' port='5433' dbname='wuye'"_s,
         u"服务器 db.office，端口 5433，数据库 wuye"_s},
        {{u"fe80::1"_s, u"wuye"_s, {}, {}}, u"host='fe80::1' dbname='wuye'"_s, u"服务器 fe80::1，数据库 wuye"_s},
        {{u"service=office"_s, u"帐套 2024"_s, {}, {}},
         u"service='office' dbname='帐套 2024'"_s,
         u"服务 office，数据库 帐套 2024"_s},
        // As the connection page gives the server: its settings after the address, held for libpq, not shown.
        {{u"db.office:5433 sslmode=require"_s, u"wuye"_s, u"clerk"_s, {}},
         u"host='db.office' port='5433' sslmode=require user='clerk' dbname='wuye'"_s,
         u"服务器 db.office，端口 5433，数据库 wuye，用户 clerk"_s},
        {{u"h"_s, u"d"_s, u"u"_s, u"it's \\ so"_s},
         u"host='h' user='u' dbname='d' password='it\\'s \\\\ so'"_s,
         u"服务器 h，数据库 d，用户 u"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(serverConnectionText(c.fields), c.text);
        EXPECT_EQ(serverPlaceText(c.fields), c.shown);
    }
}

// The test server's connection string as the window's fields.
ServerFields fieldsOf(const QString& connection)
{
    ServerFields fields;
    // Splitting at blanks works only while no value contains one, which the test server's string
    // must respect.
    for (const QString& setting : connection.split(u' ', Qt::SkipEmptyParts)) {
        // Takes everything after the first equals sign, so a value may contain further ones.
        QString value = setting.section(u'=', 1);
        // Takes off the surrounding quotes but does not undo escapes inside them.
        if (value.startsWith(u'\''))
            value = value.mid(1).chopped(1);
        const QString key = setting.section(u'=', 0, 0);
        // The host is put in front and the port added behind, so their order does not matter:
        // port=5433 before host=h first gives ":5433", then "h:5433".
        if (key == u"host"_s)
            fields.server = value + fields.server;
        else if (key == u"port"_s)
            fields.server += u':' + value;
        else if (key == u"dbname"_s)
            fields.database = value;
        else if (key == u"user"_s)
            fields.user = value;
    }
    // Settings with other keys, a password among them, are dropped, so the window starts without
    // one.
    return fields;
}

// Base of the move tests. It adds the queue of password answers to the fixture that supplies the
// program folder and the settings table.
class DbMoveWindow : public wy::test::AnsweredDialogs<testing::DbToolTest> {
protected:
    // The list's login's password and ADMIN's, each typed twice, as the move asks before it copies.
    void answerPasswords()
    {
        // Four answers for one run of the move. They are used up in this order, so a test queues
        // them anew before each start that gets as far as asking.
        for (const QString& typed : {u"名单-1"_s, u"名单-1"_s, u"admin-2"_s, u"admin-2"_s})
            dialogs.answerInput(typed);
    }
};

TEST_F(DbMoveWindow, CopiesTheSetToTheServerWithItsCheckAndRefusesASecondCopy)
{
    ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path(u"WUYE.ZQ"_s)));
    wy::test::PgTestDatabase server;
    // The window is given the database name with a blank in front, and its box must show the name
    // without it.
    const ServerFields fields = fieldsOf(server.connectionString());
    // As the connection page holds them.
    dlgDBMove window({path(u"WUYE.ZQ"_s), std::nullopt}, {fields.server, u" "_s + fields.database, fields.user, {}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_EQ(window.serverBox()->text(), fields.server);
    EXPECT_EQ(window.databaseBox()->text(), fields.database);
    EXPECT_EQ(window.userBox()->text(), fields.user);
    EXPECT_EQ(window.passwordBox()->echoMode(), QLineEdit::Password);
    // Entry 0 is the set in use, so starting without touching this box copies that set.
    EXPECT_EQ(window.contentBox()->currentIndex(), 0);

    // The verdict offers the database as this workstation's; saved, the set in use goes on when not opened now,
    // and the status line says so.
    answerPasswords();
    // Yes accepts the verdict's offer to make the new database this workstation's; No then
    // declines to open it at once. The second question comes only because the first was accepted.
    dialogs.answerMessage(ui::vbYes);
    dialogs.answerMessage(ui::vbNo);
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    const QString verdict = dialogs.messages().front().text;
    // The verdict gives the number of tables compared, here the 24 of the template set.
    EXPECT_TRUE(verdict.startsWith(u"迁移成功！\r\n已核对 24 个表"_s)) << verdict.toStdString();
    EXPECT_TRUE(verdict.contains(u"目标数据库："_s + serverPlaceText(fields)
                                 + u"。\r\n各操作员已有自己的服务器登录，"
                                   "工作站以名单登录“"_s
                                 + fields.database
                                 + u"_lobby”读取操作员名单。\r\n\r\n"
                                   "要让本工作站从现在起打开"_s))
        << verdict.toStdString();
    // The place is named in words for a person; the connection string's own keys must not leak
    // into the message.
    EXPECT_FALSE(verdict.contains(u"dbname"_s)) << verdict.toStdString();
    EXPECT_NE(dialogs.messages().front().icon, ui::MsgIcon::Critical) << "a success does not look like a failure";
    EXPECT_EQ(dialogs.messages().back().text,
              openSavedSetQuestion(false) + u"\r\n"_s + loginHint(SetLogin::OwnServerLogins))
        << "whom to log in as";
    // The settings already name the server although the set in use was not changed: saving and
    // opening are separate answers.
    EXPECT_EQ(posSet(u"FSQL_Database"_s), fields.database);
    EXPECT_EQ(posSet(u"FSQL_Server"_s), fields.server);
    EXPECT_EQ(window.savedSet(), SavedSet::Saved);
    EXPECT_TRUE(window.progressLine()->text().startsWith(u"本工作站已改为打开服务器上的数据库“"_s + fields.database))
        << window.progressLine()->text().toStdString();
    EXPECT_TRUE(window.startButton()->isEnabled());

    // The second run goes to the same database, now filled. The passwords are asked again before
    // the refusal, so they have to be queued for this run too.
    answerPasswords();
    dialogs.answerMessage(ui::vbOK);
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(u"迁移失败！目标数据库没有改变。\r\n目标数据库中已有帐套"_s))
        << dialogs.messages().back().text.toStdString();
    EXPECT_EQ(dialogs.messages().back().icon, ui::MsgIcon::Critical);
    EXPECT_TRUE(window.startButton()->isEnabled());
    // Looks at the target directly: a version above 0 means the first copy is still a readable set
    // after the refused second one.
    db::Connection connection;
    ASSERT_FALSE(connection.openServer(server.connectionString()).isError());
    int version = 0;
    ASSERT_FALSE(db::readSetVersion(connection, version).isError());
    EXPECT_GT(version, 0);
}

// A workstation whose set is on a server copies that set to another database; its own is never the target.
TEST_F(DbMoveWindow, ASetOnAServerIsCopiedToAnotherDatabaseNeverIntoItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path(u"WUYE.ZQ"_s)));
    // Two databases: one plays the set in use, the other receives the copy.
    wy::test::PgTestDatabase source;
    wy::test::PgTestDatabase target;
    // Fills the source without the window, so that the window has a set on a server to start from.
    ASSERT_TRUE(
        copyAccountSet(SetPlace::file(path(u"WUYE.ZQ"_s)), SetPlace::server(source.connectionString())).copied());
    const ServerFields current = fieldsOf(source.connectionString());
    // No file path, only server fields: this is how the window learns that the set in use is on a
    // server. The same fields also serve as its starting values.
    dlgDBMove window({{}, current}, current);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_EQ(window.serverBox()->text(), current.server);
    // The server is carried over but the database is left blank, since the only name known is the
    // set's own, which may not be the target.
    EXPECT_EQ(window.databaseBox()->text(), QString());
    EXPECT_EQ(window.contentBox()->itemText(0), u"当前帐套：服务器上的数据库（"_s + serverPlaceText(current) + u"）"_s);

    // Its own database named as the target: said, and nothing copied.
    window.databaseBox()->setText(current.database);
    // No passwords are queued, because the target is refused before they are asked for.
    dialogs.answerMessage(ui::vbOK);
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(u"当前帐套就在数据库“"_s + current.database + u"”中"_s))
        << dialogs.messages().back().text.toStdString();

    const ServerFields other = fieldsOf(target.connectionString());
    window.serverBox()->setText(other.server);
    window.databaseBox()->setText(other.database);
    answerPasswords();
    // Declines the verdict's offer, so nothing is saved and no question about opening follows. The
    // count of 2 below is the earlier refusal plus this verdict.
    dialogs.answerMessage(ui::vbNo);
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(u"迁移成功！\r\n已核对 24 个表"_s))
        << dialogs.messages().back().text.toStdString();
    // Opens the target itself, so the success is proved by the data there and not by the message
    // alone.
    db::Connection connection;
    ASSERT_FALSE(connection.openServer(target.connectionString()).isError());
    int version = 0;
    ASSERT_FALSE(db::readSetVersion(connection, version).isError());
    EXPECT_GT(version, 0);
}

// The tool of a workstation whose saved connection names a server offers that set as the one to copy.
TEST_F(DbMoveWindow, TheToolOfAWorkstationOnAServerOffersItsServerSet)
{
    wy::session::current().op.rights = u"ALL=T"_s;
    wy::session::argArray(u"DBManPara")[1] = u"连接数据库设置"_s;
    // Must come before the load, which reads the saved connection. An empty result means the save
    // succeeded.
    ASSERT_EQ(saveServerConnection(startup::posConfigPath(), {u"db.office:5433"_s, u"wuye"_s, u"clerk"_s}), QString());
    dlgDBMan tool;
    tool.load();
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool, 60000));
    QString offered;
    QString database;
    // The click below opens a modal dialog and does not return until it closes. The timer is
    // therefore set first; it fires in the dialog's own event loop, notes what the test needs and
    // rejects the dialog, which lets the click return.
    QTimer::singleShot(0, &tool, [&] {
        if (auto* move = dynamic_cast<dlgDBMove*>(QApplication::activeModalWidget())) {
            offered = move->contentBox()->itemText(0);
            database = move->databaseBox()->text();
            move->reject();
        }
    });
    tool.cmdMove()->click();
    EXPECT_EQ(offered, u"当前帐套：服务器上的数据库（服务器 db.office，端口 5433，数据库 wuye，用户 clerk）"_s);
    // The server set is offered as the source, but its database name is not proposed as the
    // target.
    EXPECT_EQ(database, QString());
}

// A new set made on the server has its operators' own logins at once: the
// passwords are asked before anything is written (none given, nothing made),
// the one-time passwords shown once, and the workstation keeps the list's
// login, never the maker's.
TEST_F(DbMoveWindow, ANewSetIsMadeWithTheOperatorsOwnLoginsAndTheWorkstationKeepsTheListsLogin)
{
    ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path(u"WUYE.ZQ"_s)));
    wy::test::PgTestDatabase server;
    ServerFields fields = fieldsOf(server.connectionString());
    // A name that does not exist on the server yet, so the move has to create the database.
    fields.database += u"_new"_s;
    dlgDBMove window({path(u"WUYE.ZQ"_s), std::nullopt}, fields);
    window.contentBox()->setCurrentIndex(2); // the demo set
    // An empty answer to the first password question gives up the run; no message follows and
    // nothing is created.
    dialogs.answerInput({});
    window.startButton()->click();
    EXPECT_TRUE(dialogs.messages().empty());
    db::Connection catalogue(db::nativeSqlite());
    ASSERT_FALSE(catalogue.openServer(server.connectionString()).isError());
    // pg_database lists the databases of the whole server, so a connection to the test database
    // can see whether the new one exists.
    EXPECT_EQ(wy::test::firstValue(catalogue,
                                   u"SELECT count(*) FROM pg_database WHERE datname = '"_s + fields.database + u"'"_s),
              u"0"_s)
        << "nothing made";

    answerPasswords();
    // Three answers in the order of the dialogs: the list of one-time passwords is acknowledged,
    // the database is accepted as this workstation's, and opening it now is declined.
    dialogs.answerMessage(ui::vbOK);
    dialogs.answerMessage(ui::vbYes);
    dialogs.answerMessage(ui::vbNo);
    window.startButton()->click();
    ASSERT_EQ(dialogs.messages().size(), 3u);
    const QString given = dialogs.messages().front().text;
    // One line for each operator of the demo set, number and name before the password. The
    // passwords differ from run to run or not, so only the part before them is compared.
    EXPECT_TRUE(given.contains(u"0001 王丽："_s) && given.contains(u"0002 陈明："_s)) << given.toStdString();
    EXPECT_TRUE(dialogs.messages().at(1).text.startsWith(u"迁移成功！"_s));
    EXPECT_EQ(dialogs.messages().back().text,
              openSavedSetQuestion(false) + u"\r\n"_s + loginHint(SetLogin::OwnServerLogins));
    EXPECT_EQ(posSet(u"FSQL_Database"_s), fields.database);
    // The saved user is the database's name followed by _lobby, not the user typed in the window,
    // whose rights sufficed to create the database.
    EXPECT_EQ(posSet(u"FSQL_User"_s), fields.database + u"_lobby"_s);
    EXPECT_TRUE(window.progressLine()->text().endsWith(loginHint(SetLogin::OwnServerLogins)))
        << window.progressLine()->text().toStdString();
    // Created by the move under a name of its own, so the test drops it itself.
    ASSERT_FALSE(db::dropServerDatabase(server.connectionString(), fields.database).isError());
}

TEST_F(DbMoveWindow, TheConnectionPageOffersTheMoveAndNoOtherPageDoes)
{
    wy::session::current().op.rights = u"ALL=T"_s;
    // The same loading with two modes; each round has its own window, destroyed at the end of the
    // round.
    for (const auto& [mode, offered] : {std::pair{u"连接数据库设置"_s, true}, std::pair{u"备份"_s, false}}) {
        wy::session::argArray(u"DBManPara")[1] = mode;
        dlgDBMan window;
        window.load();
        window.show();
        // The button's visibility means something only once the window is shown; before that it
        // would read as hidden on both pages.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
        EXPECT_EQ(window.cmdMove()->isVisible(), offered) << mode.toStdString();
        EXPECT_EQ(window.cmdMove()->text(), u"迁移到服务器…"_s);
    }
}

TEST_F(DbMoveWindow, TheMoveStartsWithTheServerJustTypedOnTheConnectionPage)
{
    wy::session::current().op.rights = u"ALL=T"_s;
    wy::session::argArray(u"DBManPara")[1] = u"连接数据库设置"_s;
    dlgDBMan tool;
    tool.load();
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool, 60000));
    DbConnectionPage* page = tool.connectionPage();
    // The server choice is clicked first, as an operator would before filling in the server's
    // fields. Nothing is saved afterwards, so what the move shows can only come from the boxes.
    page->serverChoice()->click();
    page->hostBox()->setText(u"db.office"_s);
    page->portBox()->setText(u"5433"_s);
    page->databaseBox()->setText(u"wuye"_s);
    page->userBox()->setText(u"clerk"_s);
    page->passwordBox()->setText(u"s3cret"_s);
    ServerFields shown;
    // Set before the click for the same reason as in the other test with a modal dialog. The texts
    // are copied out while the dialog is still open, because it is closed by the time they are
    // compared.
    QTimer::singleShot(0, &tool, [&shown] {
        if (auto* move = dynamic_cast<dlgDBMove*>(QApplication::activeModalWidget())) {
            shown = {move->serverBox()->text(), move->databaseBox()->text(), move->userBox()->text(),
                     move->passwordBox()->text()};
            move->reject();
        }
    });
    tool.cmdMove()->click();
    // The page keeps host and port in two boxes, the move in one: db.office and 5433 arrive as
    // db.office:5433.
    EXPECT_EQ(shown.server, u"db.office:5433"_s);
    EXPECT_EQ(shown.database, u"wuye"_s);
    EXPECT_EQ(shown.user, u"clerk"_s);
    // The typed password is handed over as well, so it need not be entered twice.
    EXPECT_EQ(shown.password, u"s3cret"_s);
}

} // namespace
} // namespace wy::accountsets
