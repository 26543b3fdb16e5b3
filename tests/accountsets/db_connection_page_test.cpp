// The database tool's server connection: what it saves and reads back, what
// "测试连接" says against the test server, and the page's wiring.
#include "accountsets/login_hint.h"
#include "accountsets/windows/db_connection_page.h"
#include "support/written_test_plant.h"

#include "accountsets/windows/dlg_db_man.h"
#include "db_tool_fixture.h"
#include "platform/ui/program_hooks.h"
#include "session/session.h"
#include "startup/program_folder.h"
#include "support/answered_dialogs.h"
#include "support/chinese_messages.h"
#include "support/fake_secret_store.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/server_account_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// Joins scripted answers to message boxes with the database tool's fixture, whose execute() and
// posSet() the tests use to plant and read the MMPosSet row, and adds a password store the tests
// can inspect.
class ServerConnectionTest : public wy::test::AnsweredDialogs<testing::DbToolTest> {
protected:
    // Tests read secrets to see what was remembered, under the key user@address, and set failure
    // to make the store refuse. The page tests never hand it to the window, yet expect the
    // window's passwords in it.
    wy::test::FakeSecretStore store;
};

TEST_F(ServerConnectionTest, TheServerIsSavedWithoutPasswordAndReadBack)
{
    // Both columns start filled so that the save has something to change and something to leave:
    // the clear password must be gone afterwards, the folder must still be there.
    execute(u"UPDATE MMPosSet SET FSQL_Password='in clear', FDataPath='/data'");
    const session::ServerLocation location{u"db1:5433 sslmode=require"_s, u"物业"_s, u"office"_s};
    const ServerSaving saved = saveServerSettings(startup::posConfigPath(), location, u"secret"_s, true, store);
    ASSERT_EQ(saved.failure, QString());
    EXPECT_EQ(saved.passwordNotRemembered, QString());
    EXPECT_EQ(posSet(u"FSQL_Password"_s), QString());
    // The key is built from the user and the address alone: "db1:5433 sslmode=require" with user
    // office gives office@db1:5433, so the connection options take no part in finding a password.
    EXPECT_EQ(store.secrets[u"office@db1:5433"_s], u"secret"_s);
    ConnectionSettings read;
    ASSERT_EQ(readConnectionSettings(startup::posConfigPath(), read), QString());
    EXPECT_EQ(read.server, location.server);
    EXPECT_EQ(read.user, location.user);
    EXPECT_EQ(read.database, location.database);
    EXPECT_EQ(read.dataPath, u"/data"_s) << "the file's folder stays for a later change back";

    // A password to be remembered that no store takes: said, the settings saved all the same.
    store.failure = u"no secret service"_s;
    const ServerSaving unremembered =
        saveServerSettings(startup::posConfigPath(), {u"db2"_s, u"wy"_s, u"office"_s}, u"pw"_s, true, store);
    EXPECT_EQ(unremembered.failure, QString());
    EXPECT_EQ(unremembered.passwordNotRemembered, u"no secret service"_s);
    EXPECT_EQ(posSet(u"FSQL_Server"_s), u"db2"_s);
    store.failure.clear();

    // Not remembered any more: forgotten. A file again: no server.
    ASSERT_EQ(saveServerSettings(startup::posConfigPath(), location, QString(), false, store).failure, QString());
    // Empty proves the removal: the first save's entry was the one secret held, since the save for
    // db2 was refused by the store. The same location has to be given again because the key is
    // made from its server and user.
    EXPECT_TRUE(store.secrets.empty());
    ASSERT_EQ(saveConnection(startup::posConfigPath(), u"/data"_s, u"wy.ZQ"_s), QString());
    ASSERT_EQ(readConnectionSettings(startup::posConfigPath(), read), QString());
    // The struct is reused and still held db1 from the first read, so this also shows that reading
    // a file connection overwrites the server with an empty text.
    EXPECT_EQ(read.server, QString());
    EXPECT_EQ(read.database, u"wy.ZQ"_s);
}

// A port nobody listens on: one the system gave out and took back.
QString closedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves sin_port at 0, which asks bind() for any free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns a QString.
    EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), size), 0);
    // Writes the port the system picked back into address. The socket never listens, so once it is
    // closed a connection to that port is refused rather than left waiting.
    EXPECT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(socket);
    // The port is held in network byte order and must be turned round before it is printed.
    return QString::number(ntohs(address.sin_port));
}

// What "测试连接" says on the test server at address (host:port), in
// each case of a login and its refusal.
void expectServerTestMessages(const QString& address, const QString& noRight, bool chinese)
{
    // The password wanted before it is given: one that got in opens the same string again in this run.
    struct Case {
        const char* name;
        session::ServerLocation location;
        QString password;
        // For a login that succeeds this is the start of the text, as the server's version follows
        // it; for a refusal it is the whole reason after the common heading. A %1 left in it
        // stands for the port.
        QString message;
    } cases[] = {
        {"reached", {address, u"postgres"_s, u"wy_test"_s}, {}, u"连接成功：PostgreSQL "_s},
        {"password wanted",
         {address, u"postgres"_s, wy::test::PasswordRole},
         {},
         u"数据库服务器要求用户“wy_password”输入密码。"_s},
        {"password right",
         {address, u"postgres"_s, wy::test::PasswordRole},
         wy::test::RolePassword,
         u"连接成功：PostgreSQL "_s},
        {"password wrong",
         {address, u"postgres"_s, wy::test::PasswordRole},
         u"wrong"_s,
         u"用户名或密码错误：数据库服务器拒绝了用户“wy_password”的登录。"_s},
        {"no such database", {address, u"wy_none"_s, u"wy_test"_s}, {}, u"数据库服务器上没有数据库“wy_none”。"_s},
        {"no such role",
         {address, u"postgres"_s, u"wy_nobody"_s},
         {},
         u"数据库服务器拒绝了用户“wy_nobody”从本机登录（没有该用户，或服务器的访问规则不允许）。"_s},
        {"no right",
         {address, noRight, wy::test::PasswordRole},
         wy::test::RolePassword,
         u"用户“wy_password”没有连接数据库“%1”的权限。"_s.arg(noRight)},
        {"refused port",
         {u"127.0.0.1:"_s + closedPort(), u"wy"_s, u"wy"_s},
         {},
         u"数据库服务器“127.0.0.1”拒绝连接：端口 %1 上没有数据库服务在运行。"_s},
        {"unknown host",
         {u"wy-no-such-host.invalid"_s, u"wy"_s, u"wy"_s},
         {},
         u"找不到数据库服务器“wy-no-such-host.invalid”：主机名无法解析。"_s},
    };
    // Taken by non-const reference because the expected message is completed in place.
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (chinese ? ", Chinese" : ""));
        if (c.message.contains(u"%1"_s))
            c.message = c.message.arg(session::parseServerAddress(c.location.server).port);
        const ServerTest test = testServerConnection(c.location, c.password);
        const QString said = test.message;
        EXPECT_EQ(test.reached, c.message.startsWith(u"连接成功"_s));
        if (test.reached) {
            EXPECT_TRUE(said.startsWith(c.message)) << said.toStdString();
            // Looks for a dot after the prefix instead of a fixed version, so the test holds on
            // whichever server it is run against.
            EXPECT_TRUE(said.mid(c.message.size()).contains(u'.')) << said.toStdString(); // "15.4"
        } else {
            EXPECT_EQ(said, u"测试连接失败！\r\n\r\n错误原因："_s + c.message);
        }
    }
}

TEST_F(ServerConnectionTest, TheTestSaysWhatTheServerSaid)
{
    const QString server = wy::test::pgTestServer();
    // Cuts one value out of a connection string of key=value pairs: from "host=/tmp port=5433
    // user=x" the first section() leaves "5433 user=x", the second "5433".
    const QString port = server.section(u"port="_s, 1).section(u' ', 0, 0);
    wy::test::PgTestDatabase noRight;
    db::Connection owner(db::nativeSqlite());
    ASSERT_FALSE(owner.openServer(noRight.connectionString()).isError());
    // PostgreSQL grants CONNECT on a new database to PUBLIC, so every role could get in by
    // default. With that taken away, the password role passes the password check and is then
    // refused for the missing right.
    ASSERT_FALSE(owner
                     .execute(db::Sql::asWritten(u"REVOKE CONNECT ON DATABASE "_s + noRight.name() + u" FROM PUBLIC"_s,
                                                 db::Sql::Written::TestPlant{}))
                     .isError());
    EXPECT_FALSE(owner.close().isError());

    // The same words whatever language libpq and the system speak to the program: in the process's
    // locale the server named by its socket's folder and port, as a workstation on its machine names it,
    // in Chinese by TCP, so that no password remembered from the first pass opens a login of the second.
    for (const bool chinese : {false, true}) {
        const QString address =
            chinese ? u"127.0.0.1:"_s + port : server.section(u"host="_s, 1).section(u' ', 0, 0) + u':' + port;
        // Filled for the second pass alone and destroyed at the end of its turn, so the Chinese
        // messages last exactly as long as the checks that need them.
        std::optional<wy::test::ChineseMessages> messages;
        if (chinese)
            messages.emplace();
        ASSERT_NO_FATAL_FAILURE(expectServerTestMessages(address, noRight.name(), chinese));
    }
}

// The window is made by open() and not during set-up, so that a test can first plant the settings
// row, a remembered password or a main window for it to find.
class ServerConnectionPage : public ServerConnectionTest {
protected:
    void open()
    {
        // The rights and the DBManPara argument are process-wide and are set before the window is
        // constructed, so both its constructor and load() find them. Slot 1 goes in as this
        // caption and is where the last test looks for the tool's answer.
        wy::session::current().op.rights = u"ALL=T"_s;
        wy::session::argArray(u"DBManPara")[1] = u"连接数据库设置"_s;
        window = std::make_unique<dlgDBMan>();
        window->load();
        window->show();
        // The visibility and focus checks need a window that is really on screen. The 60000 ms are
        // an upper limit; the wait ends as soon as the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 60000));
    }
    // As a member of the derived class it is destroyed before the store and the scripted dialogs
    // of the base classes, which therefore outlive the window.
    std::unique_ptr<dlgDBMan> window;
};

TEST_F(ServerConnectionPage, AFileWorkstationShowsTheFilePanelAndSwitches)
{
    // Nothing is planted in the row first: without a server in the settings the page starts on the
    // file choice.
    open();
    DbConnectionPage* page = window->connectionPage();
    EXPECT_TRUE(page->fileChoice()->isChecked());
    EXPECT_TRUE(window->nameBox()->isVisible());
    EXPECT_FALSE(page->hostBox()->isVisible());
    EXPECT_TRUE(window->labHelp()->text().startsWith(u"1、［数据库所在目录］"_s));
    EXPECT_FALSE(window->labHelp()->text().contains(u"服务器"_s)) << "a file names no page of a server";
    page->serverChoice()->click();
    EXPECT_FALSE(window->nameBox()->isVisible());
    EXPECT_TRUE(page->hostBox()->isVisible());
    EXPECT_EQ(window->labHelp()->text(), DbConnectionPage::serverHelp()) << "the server's boxes explained";
    page->fileChoice()->click();
    EXPECT_TRUE(window->labHelp()->text().startsWith(u"1、［数据库所在目录］"_s));
    page->serverChoice()->click();
    EXPECT_EQ(page->passwordBox()->echoMode(), QLineEdit::Password);
    // Enter walks the server's boxes in order.
    page->hostBox()->setFocus();
    QTest::keyClick(page->hostBox(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), page->portBox());
}

TEST_F(ServerConnectionPage, AServerWorkstationIsShownEditedAndSaved)
{
    // One stored text feeds several boxes: "service=office" goes to the host box and verify-full
    // to the SSL list, while sslrootcert is not among the boxes checked here and must survive the
    // save below.
    execute(u"UPDATE MMPosSet SET FSQL_Server='service=office sslmode=verify-full sslrootcert=/etc/ca.pem', "
            "FSQL_User='office', FSQL_Database='物业'");
    // Has to be in place before open(), since the remember box is ticked from what the store
    // holds. The key takes the service name as its address.
    store.secrets[u"office@service=office"_s] = u"remembered"_s;
    open();
    DbConnectionPage* page = window->connectionPage();
    EXPECT_TRUE(page->serverChoice()->isChecked());
    EXPECT_EQ(page->hostBox()->text(), u"service=office"_s);
    EXPECT_EQ(page->databaseBox()->text(), u"物业"_s);
    EXPECT_EQ(page->userBox()->text(), u"office"_s);
    EXPECT_EQ(page->sslModeBox()->currentText(), u"verify-full"_s);
    EXPECT_TRUE(page->rememberBox()->isChecked());
    EXPECT_EQ(page->passwordBox()->text(), QString()) << "a remembered password is never shown";

    page->hostBox()->setText(u"db2"_s);
    page->portBox()->setText(u"5433"_s);
    page->sslModeBox()->setCurrentText(u"require"_s);
    page->passwordBox()->setText(u"new"_s);
    // Queued before the click because the question is asked and answered while click() is still
    // running.
    dialogs.answerMessage(ui::vbNo);
    window->cmd(0)->click(); // 保存连接
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, openSavedSetQuestion(false) + u"\r\n"_s + loginHint(SetLogin::SetsOwn));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MsgIcon::Question);
    // The new address replaces "service=office", the untouched sslrootcert is carried over, and
    // the chosen mode is written last in place of verify-full.
    EXPECT_EQ(posSet(u"FSQL_Server"_s), u"db2:5433 sslrootcert=/etc/ca.pem sslmode=require"_s);
    EXPECT_EQ(posSet(u"FSQL_Password"_s), QString());
    EXPECT_EQ(store.secrets[u"office@db2:5433"_s], u"new"_s);

    // No secret store: saved all the same, and said so with the password's fate.
    store.failure = u"no secret service"_s;
    page->passwordBox()->setText(u"newer"_s);
    dialogs.answerMessage(ui::vbNo);
    window->cmd(0)->click();
    // The messages add up over the test, so the second save's box is at index 1.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text,
              openSavedSetQuestion(false) + u"\r\n"_s + loginHint(SetLogin::SetsOwn)
                  + u"\r\n\r\n密码没有记住，打开帐套时将询问密码：no secret service"_s);
    // The same question as before, but the lost password turns its icon from Question to
    // Exclamation.
    EXPECT_EQ(dialogs.messages()[1].icon, ui::MsgIcon::Exclamation);
}

// Opened from the running program (文件 → 连接数据库设置), a save offers to open the server's set now, with the
// login; yes closes the tool for its opener to open it.
TEST_F(ServerConnectionPage, FromTheRunningProgramASaveOffersToOpenTheSetNow)
{
    QMainWindow program;
    // Registered before open() so that the tool finds a running program; the save then asks
    // openSavedSetQuestion(true) where the tests without a main window get the false form.
    ui::setMainWindow(&program);
    open();
    DbConnectionPage* page = window->connectionPage();
    page->serverChoice()->click();
    page->hostBox()->setText(u"db1"_s);
    page->databaseBox()->setText(u"wy"_s);
    dialogs.answerMessage(ui::vbYes);
    window->cmd(0)->click();
    // Cleared before the assertions: a failing ASSERT returns at once, and the global pointer
    // would be left on a local window that no longer exists.
    ui::setMainWindow(nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, openSavedSetQuestion(true) + u"\r\n"_s + loginHint(SetLogin::SetsOwn));
    EXPECT_FALSE(dialogs.messages()[0].text.contains(u"重新启动本程序"_s));
    // With the port left blank and the SSL mode untouched, the host is stored bare, without a
    // colon or options.
    EXPECT_EQ(posSet(u"FSQL_Server"_s), u"db1"_s);
    EXPECT_FALSE(window->isVisible());
    // The caption that open() put into this slot has been replaced by the request to open the set.
    EXPECT_EQ(session::argArray(u"DBManPara").value(1), u"OPEN"_s);
}

} // namespace
} // namespace wy::accountsets
