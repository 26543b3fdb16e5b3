// Start-up without a configured account set: the database tool opens on the
// connection settings, the operator saves a working connection, and the
// login that follows opens the account set.
#include "accountsets/login_hint.h"
#include "accountsets/windows/dlg_db_man.h"

#include "db_tool_fixture.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/when_modal.h"
#include "platform/ui/window_registry.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "startup/windows/frm_login.h"
#include "startup/windows/main_module.h"
#include "support/answered_dialogs.h"
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// Registers itself as the program's main window on construction, so wy::ui::mainWindow() is
// non-null only once start-up has built one; the tests and TearDown rely on that.
class MainWindow : public QMainWindow, public ui::LoadableWindow {
public:
    MainWindow() { wy::ui::setMainWindow(this); }
    void load() override {}
    QString resultSlot() const override { return {}; }
};

class StartUpWithDbTool : public wy::test::AnsweredDialogs<testing::DbToolTest> {
protected:
    void SetUp() override
    {
        // Session connection state outlives a single test, so it is reset here and again in
        // TearDown.
        session::resetAisConn();
        workingFolder = QDir::currentPath();
        // The instance lock: one folder for this process, whose lock it keeps.
        static const QTemporaryDir runtimeFolder;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
        // Both windows are registered by name before startup::Main() runs; TearDown takes the same
        // two names out again, so that the next test can register them afresh.
        ui::registerWindowClass<MainWindow>(u"frmMain"_s);
        registerDbToolWindow();
        DbToolTest::SetUp();
    }
    void TearDown() override
    {
        // Null when start-up ended before a main window was made, as after leaving the tool;
        // delete then does nothing.
        delete wy::ui::mainWindow();
        ui::unregisterWindow(u"frmMain"_s);
        ui::unregisterWindow(u"dlgDBMan"_s);
        session::resetAisConn();
        QDir::setCurrent(workingFolder);
        AnsweredDialogs::TearDown();
    }

    QString workingFolder;
};

TEST_F(StartUpWithDbTool, SavingAWorkingConnectionLetsTheLoginOpenTheAccountSet)
{
    QDir().mkdir(path(u"data"_s));
    makeAccountSet(u"data/wy.ZQ"_s);
    // Answers are queued in the order the boxes come up: first the connection test's, then the
    // save's.
    dialogs.answerMessage(ui::vbOK);  // "测试连接成功！"
    dialogs.answerMessage(ui::vbYes); // saved: log in now
    // Copied out while the tool is open: by the time Main() returns, the login has replaced the
    // operator's rights.
    QString toolMode, toolRights;
    // Set up before Main(), which does not return until the modal windows have been dealt with.
    whenModalShown([&](QWidget* modal) {
        auto* tool = dynamic_cast<dlgDBMan*>(modal);
        ASSERT_TRUE(tool);
        toolMode = tool->mode();
        toolRights = wy::session::current().op.rights;
        // The trailing slash and line break are there to be trimmed: the saved FDataPath is
        // expected to be the bare folder path.
        tool->folderBox()->setPlainText(path(u"data"_s) + u"/\r\n"_s);
        tool->nameBox()->setText(u"wy.ZQ"_s);
        tool->cmd(1)->click(); // 测试连接
        // The login's handler has to be in place before the save below, because that click closes
        // the tool and lets the login follow.
        whenModalShown([](QWidget* next) {
            auto* login = dynamic_cast<startup::frmLogin*>(next);
            ASSERT_TRUE(login);
            login->txtField(0)->setText(u"admin"_s);
            login->cmd(0)->click();
        });
        tool->cmd(0)->click(); // 保存连接, and 是: the tool closes
    });

    ASSERT_EQ(startup::Main(), startup::StartupEnd::MainWindowOpen);
    EXPECT_EQ(toolMode, u"连接数据库设置"_s);
    EXPECT_EQ(toolRights, u"SJYSZ=T"_s);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text, u"测试连接成功！"_s);
    EXPECT_EQ(dialogs.messages()[1].text, openSavedSetQuestion(false) + u"\r\n"_s + loginHint(SetLogin::SetsOwn))
        << "the login follows; no restart";
    EXPECT_EQ(posSet(u"FDataPath"_s), path(u"data"_s));
    EXPECT_EQ(posSet(u"FSQL_Database"_s), u"wy.ZQ"_s);
    EXPECT_EQ(wy::session::current().dataPath, path(u"data"_s));
    EXPECT_EQ(wy::session::current().aisFile, u"wy.ZQ"_s);
    EXPECT_EQ(wy::session::current().op.name, u"ADMIN"_s);
    EXPECT_EQ(wy::session::current().op.rights, u"ALL=T"_s); // the login's, not the tool's
}

TEST_F(StartUpWithDbTool, LeavingTheToolWithoutSavingEndsQuietly)
{
    whenModalShown([](QWidget* modal) { static_cast<dlgDBMan*>(modal)->cmd(2)->click(); });
    EXPECT_EQ(startup::Main(), startup::StartupEnd::Ended);
    EXPECT_TRUE(dialogs.messages().empty());
    // MainWindow sets this pointer in its constructor, so null shows that none was built.
    EXPECT_FALSE(wy::ui::mainWindow());
}

} // namespace
} // namespace wy::accountsets
