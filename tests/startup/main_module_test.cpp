// Start-up as a whole, on a real POS_CONFIG and account set, with the login
// answered by hand and the message boxes through the seam.
#include "startup/windows/main_module.h"
#include "support/written_test_plant.h"

#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/text/program_titles.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/when_modal.h"
#include "platform/ui/window_registry.h"
#include "pos_config_fixture.h"
#include "schema/account_set_upgrade.h"
#include "services/program_info.h"
#include "services/text_helpers.h"
#include "session/ais_connection.h"
#include "session/server_location.h"
#include "session/session.h"
#include "startup/single_instance.h"
#include "startup/windows/frm_login.h"
#include "startup/windows/program_startup_steps.h"
#include "support/answered_dialogs.h"
#include "support/fake_secret_store.h"
#include "support/pg_test_database.h"
#include "support/scoped_environment.h"
#include "support/server_account_set.h"
#include "support/template_account_set.h"
#include <QLineEdit>
#include <QLockFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// The main window as start-up meets it: registered by name, kept in MainForm.
class MainWindow : public QMainWindow, public ui::LoadableWindow {
public:
    MainWindow() { wy::ui::setMainWindow(this); }
    void load() override
    {
        setWindowTitle(wy::services::AppTitle() + u" V"_s + wy::services::programLook().appVersion);
    }
    QString resultSlot() const override { return {}; }
};

class StartUp : public wy::test::AnsweredDialogs<testing::ProgramFolderWithPosConfig> {
protected:
    void SetUp() override
    {
        session::resetAisConn();
        workingFolder = QDir::currentPath();
        // The instance lock: one folder for this process, whose lock it keeps.
        static const QTemporaryDir runtimeFolder;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
        ui::registerWindowClass<MainWindow>(u"frmMain"_s);
        ProgramFolderWithPosConfig::SetUp();
    }
    void TearDown() override
    {
        delete wy::ui::mainWindow();
        ui::unregisterWindow(u"frmMain"_s);
        session::resetAisConn();
        QDir::setCurrent(workingFolder);
        AnsweredDialogs::TearDown();
    }
    void makeAccountSet()
    {
        ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(QDir(programFolder.path()).filePath(u"wy.ZQ"_s)));
        makePosConfig(u"wy.ZQ"_s);
    }

    QString workingFolder;
};

// The login box, once shown, is answered as the administrator with the empty password.
void logInAsAdministratorWhenAsked()
{
    whenModalShown([](QWidget* modal) {
        auto* login = dynamic_cast<frmLogin*>(modal);
        ASSERT_TRUE(login);
        login->txtField(0)->setText(u"Admin"_s);
        login->cmd(0)->click();
    });
}

TEST_F(StartUp, AdministratorLogsInAndTheMainWindowOpens)
{
    makeAccountSet();
    logInAsAdministratorWhenAsked();
    ASSERT_EQ(Main(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(wy::session::current().op.name, u"ADMIN"_s);
    EXPECT_EQ(wy::session::current().op.kind, u"A"_s);
    EXPECT_EQ(wy::session::current().op.rights, u"ALL=T"_s);
    EXPECT_EQ(wy::session::current().posNo, u"01"_s);
    EXPECT_EQ(wy::session::current().dataPath, programFolder.path());
    EXPECT_EQ(wy::session::current().aisName, u"物业管理帐务"_s);
    ASSERT_TRUE(wy::ui::mainWindow());
    EXPECT_EQ(wy::ui::mainWindow()->windowTitle(), u"物业管理系统 V3.01"_s);
    EXPECT_TRUE(wy::ui::mainWindow()->isVisible());
}

// A workstation whose set is on a server: its password asked for before the
// login, which then runs on the server's operators as on a file's.
TEST_F(StartUp, AServerSetOpensAfterItsPasswordWithTheSameLogin)
{
    const QString file = QDir(programFolder.path()).filePath(u"wy.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(file));
    const wy::test::PgTestDatabase database;
    ASSERT_NO_FATAL_FAILURE(wy::test::copyTablesToServer(file, database.connectionString()));
    ASSERT_TRUE(QFile::remove(file)) << "the server alone holds the set";
    wy::test::ScopedEnvironment environment;
    environment.set("PGPASSFILE", QFile::encodeName(QDir(programFolder.path()).filePath(u"none"_s)));
    wy::test::FakeSecretStore store;
    makePosConfig(database.name());
    // The server as a workstation names it: host and port, over TCP.
    const QString tcp = qEnvironmentVariable("WY_TEST_PG_TCP");
    const QString host = tcp.section(u"host="_s, 1).section(u' ', 0, 0) + u':' + tcp.section(u"port="_s, 1);
    execute(db::Sql::asWritten(u"UPDATE MMPosSet SET FSQL_Server="_s + wy::services::quotedText(host)
                                   + u", FSQL_User='wy_password'"_s,
                               db::Sql::Written::TestPlant{}));

    dialogs.answerInput(wy::test::RolePassword);
    logInAsAdministratorWhenAsked();
    ASSERT_EQ(Main(), StartupEnd::MainWindowOpen);
    ASSERT_EQ(dialogs.inputs().size(), 1u);
    EXPECT_TRUE(dialogs.inputs()[0].password);
    EXPECT_EQ(dialogs.inputs()[0].title, u"连接数据库服务器"_s);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(wy::session::current().op.name, u"ADMIN"_s);
    EXPECT_EQ(wy::session::current().op.rights, u"ALL=T"_s);
    EXPECT_EQ(wy::session::current().aisFile, database.name());
    EXPECT_EQ(wy::session::current().aisSource(),
              wy::session::serverDatabase(wy::session::serverLogin({host, database.name(), u"wy_password"_s}),
                                          database.name()));
    EXPECT_TRUE(store.secrets.empty()) << "not remembered unless chosen";
    ASSERT_TRUE(wy::ui::mainWindow());
    // What the main window does as it opens the set, and again when another workstation moved the period.
    const wy::schema::UpgradeResult upgraded = wy::schema::upgradeAccountSet(wy::session::current().aisSource());
    EXPECT_TRUE(upgraded.usable) << upgraded.failure.toStdString();
    EXPECT_FALSE(wy::schema::lacksAddedColumns(wy::session::current().aisSource()));
    wy::session::resetAisConn();
    EXPECT_EQ(wy::session::OpenAisConn(), QString()) << "the layer kept the password for the run";
    EXPECT_TRUE(wy::session::AisConn().connectionString().startsWith(u"Provider=PostgreSQL;"_s));
    wy::session::CloseAisConn();
}

// The database tool as the operator closes it at once, with nothing changed.
class ClosedDbTool : public QDialog, public ui::LoadableWindow {
public:
    void load() override
    {
        QTimer::singleShot(0, this, [this] { accept(); });
    }
    QString resultSlot() const override { return {}; }
};

// A server database made for the office and not yet given a set: the start says so and where a set comes from.
TEST_F(StartUp, AnEmptyServerDatabaseSaysItHoldsNoSetAndPointsToTheMove)
{
    const wy::test::PgTestDatabase database;
    makePosConfig(database.name());
    // The server over its socket, as its owner, whom it lets in without a password.
    const QString socket = qEnvironmentVariable("WY_TEST_PG");
    ASSERT_FALSE(socket.isEmpty()) << "runs beside the test server (scripts/pg_test_server.sh)";
    const QString host =
        socket.section(u"host="_s, 1).section(u' ', 0, 0) + u':' + socket.section(u"port="_s, 1).section(u' ', 0, 0);
    execute(db::Sql::asWritten(u"UPDATE MMPosSet SET FSQL_Server="_s + wy::services::quotedText(host)
                                   + u", FSQL_User="_s
                                   + wy::services::quotedText(socket.section(u"user="_s, 1).section(u' ', 0, 0)),
                               db::Sql::Written::TestPlant{}));
    ui::registerWindowClass<ClosedDbTool>(u"dlgDBMan"_s);
    // Told at the login, and again at the login after the tool was closed with nothing changed.
    dialogs.answerMessage(ui::vbOK);
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(Main(), StartupEnd::Failed);
    ui::unregisterWindow(u"dlgDBMan"_s);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    for (const auto& message : dialogs.messages())
        EXPECT_EQ(message.text,
                  u"服务器上的数据库“%1”中没有帐套。请在［连接数据库设置］中用“迁移到服务器…”把帐套复制到"
                  "这个数据库，或改选另一个数据库。"_s.arg(database.name()));
    // Nothing was installed in it on the way, though its owner may: the move finds it empty.
    db::Connection plain(db::nativeSqlite());
    ASSERT_FALSE(plain.openServer(database.connectionString()).isError());
    bool holdsLayerObjects = true;
    ASSERT_FALSE(db::readHoldsLayerObjects(plain, holdsLayerObjects).isError());
    EXPECT_FALSE(holdsLayerObjects);
}

TEST_F(StartUp, CancelledLoginEnds)
{
    makeAccountSet();
    whenModalShown([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(Main(), StartupEnd::Ended);
    EXPECT_FALSE(wy::ui::mainWindow());
    EXPECT_TRUE(dialogs.messages().empty());
}

// Another running copy holds the instance lock: the start ends at once,
// under the program's title, before anything is opened.
TEST_F(StartUp, ASecondStartIsRefusedUnderTheProgramsTitle)
{
    const QTemporaryDir otherRuntime;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherRuntime.path()));
    QLockFile running(QDir(otherRuntime.path()).filePath(u"wuye.lock"_s));
    ASSERT_TRUE(running.tryLock(0));
    wy::text::setDefaultTitle(u"wuye"_s); // as Qt names the process before start-up sets anything
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(Main(), StartupEnd::Failed);
    qputenv("XDG_RUNTIME_DIR", runtime);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              u"本程序已经启动。正在运行的程序没有应答（可能正忙），请在任务栏上找到它的窗口。"_s)
        << "no program listens in this runtime folder";
    EXPECT_EQ(dialogs.messages()[0].title, u"物业管理"_s);
    EXPECT_FALSE(wy::ui::mainWindow());
}

// The copy running answers a second start, which ends saying that the
// running program's windows came forward. It answers here on a thread of its
// own, as it would from its own process.
TEST_F(StartUp, ASecondStartBringsTheRunningProgramForwardAndSaysSo)
{
    const QTemporaryDir otherRuntime;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherRuntime.path()));
    QLockFile lock(QDir(otherRuntime.path()).filePath(u"wuye.lock"_s));
    ASSERT_TRUE(lock.tryLock(0));
    QThread running;
    QObject inRunning;
    inRunning.moveToThread(&running);
    running.start();
    std::atomic<int> asked{0};
    std::unique_ptr<LaterStarts> channel;
    const QString path = instanceChannelPath();
    QMetaObject::invokeMethod(
        &inRunning, [&] { channel = listenForLaterStarts(path, [&asked] { ++asked; }); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(channel);
    dialogs.answerMessage(ui::vbOK);
    const StartupEnd end = Main();
    QMetaObject::invokeMethod(
        &inRunning, [&] { channel.reset(); }, Qt::BlockingQueuedConnection);
    running.quit();
    running.wait();
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(end, StartupEnd::Failed);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"本程序已经在运行，已把它的窗口调到最前面，请在那里继续。"_s);
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MsgIcon::Information);
    EXPECT_FALSE(wy::ui::mainWindow());
}

TEST_F(StartUp, WithoutTheDatabaseToolNoConfigurationEnds)
{
    ASSERT_FALSE(ui::isWindowRegistered(u"dlgDBMan"_s));
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(Main(), StartupEnd::Failed);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"没有完成连接数据库设置，程序将退出！\r\n"_s + dbToolNotAvailableText());
}

TEST_F(StartUp, MissingAccountSetGoesToTheDatabaseTool)
{
    makePosConfig(u"missing.ZQ"_s);
    dialogs.answerMessage(ui::vbOK); // the login cannot open the account set
    EXPECT_EQ(Main(), StartupEnd::Failed);
    ASSERT_EQ(dialogs.messages().size(), 1u) << "no second box when there is no database tool";
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.startsWith(u"打开帐套数据库失败。\r\n\r\n错误原因：找不到数据库文件："_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"连接数据库设置"_s)) << "no advice for a tool this program lacks";
}

// A file that opens yet holds no account set (here the workstation's own settings) is told as such, and left as it
// was.
TEST_F(StartUp, AFileWithoutASetSaysItHoldsNone)
{
    const QString file = posConfigPath();
    makePosConfig(QFileInfo(file).fileName());
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(Main(), StartupEnd::Failed);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"文件“%1”中没有帐套。"_s.arg(QDir::toNativeSeparators(file)));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// A database tool that saves the account set's name and is closed by the operator.
class SavingDbTool : public QDialog, public ui::LoadableWindow {
public:
    static inline QString saved;
    void load() override
    {
        EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), u"连接数据库设置"_s);
        wy::session::argArray(u"DBManPara")[1].clear();
        db::Connection posConfig;
        ASSERT_TRUE(session::OpenDB(u"ACCESS"_s, posConfig, posConfigPath()).isEmpty());
        ASSERT_FALSE(posConfig
                         .execute(db::Sql::asWritten(u"UPDATE MMPosSet SET FSQL_Database='"_s + saved + u"'"_s,
                                                     db::Sql::Written::TestPlant{}))
                         .isError());
        QTimer::singleShot(0, this, [this] { accept(); });
    }
    QString resultSlot() const override { return wy::session::argArray(u"DBManPara").value(1); }
};

TEST_F(StartUp, TheDatabaseToolIsOpenedOnceThenTheLoginRunsAgain)
{
    makeAccountSet();
    makePosConfig(QString());
    SavingDbTool::saved = u"wy.ZQ"_s;
    ui::registerWindowClass<SavingDbTool>(u"dlgDBMan"_s);
    whenModalShown([](QWidget* modal) {
        auto* login = dynamic_cast<frmLogin*>(modal);
        ASSERT_TRUE(login);
        login->txtField(0)->setText(u"admin"_s);
        login->cmd(0)->click();
    });
    EXPECT_EQ(Main(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(wy::session::current().aisFile, u"wy.ZQ"_s);
    ui::unregisterWindow(u"dlgDBMan"_s);
}

// An installed program's first start: its own folder is made, with POS_CONFIG.ZQ
// and the demo set, before the splash reads the workstation's look.
TEST_F(StartUp, TheProgramsOwnFolderIsMadeBeforeTheLogin)
{
    const QString own = QDir(programFolder.path()).filePath(u"data/wuye"_s);
    bool loginShown = false;
    whenModalShown([&](QWidget* modal) {
        loginShown = dynamic_cast<frmLogin*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(Main({own, true}), StartupEnd::Ended);
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(wy::startup::programFolder(), own);
    EXPECT_EQ(QDir(own).entryList(QDir::Files).join(u' '), u"DEMO.ZQ POS_CONFIG.ZQ"_s);
}

TEST_F(StartUp, AnOwnFolderThatCannotBeMadeEndsTheStart)
{
    const QString own = QDir(programFolder.path()).filePath(u"POS_CONFIG.ZQ/wuye"_s);
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(Main({own, true}), StartupEnd::Failed);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"无法建立文件夹 "_s + own + u"。\r\n建立程序文件夹失败。"_s);
    EXPECT_EQ(dialogs.messages()[0].title, u"物业管理"_s);
}

TEST_F(StartUp, WorkstationConfigurationWithoutItsRow)
{
    execute(u"DELETE FROM MMPosSet");
    ProgramStartupSteps steps;
    const ConfigReading reading = steps.readWorkstationConfig();
    EXPECT_EQ(reading.outcome, ConfigReading::Outcome::Unhandled);
    EXPECT_FALSE(reading.errorDescription.isEmpty());
}

} // namespace
} // namespace wy::startup
