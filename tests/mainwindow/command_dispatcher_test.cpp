/*
 * Sends menu captions to the command dispatcher and checks which window opens, with what arguments
 * and in which mode, and what the host is asked to do. A fake host counts the calls that reach it,
 * fake windows record their openings and can give an answer back, and scripted dialogs reply to
 * the message boxes. Rights and window arguments travel through the session, so a test sets them
 * before it dispatches. Answers to boxes must also be queued beforehand, and one left over fails
 * the test at its end.
 */
#include "fake_windows.h"
#include "mainwindow/command_dispatcher.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/scripted_dialogs.h"
#include "services/program_info.h"
#include "session/session.h"
#include "startup/program_folder.h"
#include "startup/windows/window_availability.h"
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;
using namespace wy::mainwindow::testing;

namespace {

// Stands in for the main window. The tests set the switches to choose how the host replies and
// read the counters to see what was asked of it; the window arranging commands do nothing here.
class FakeHost : public DispatcherHost {
public:
    bool open = true;
    bool closeSucceeds = true;
    bool startedAfterReload = true;
    int closes = 0, reopens = 0, configuredOpens = 0, reloads = 0, navigations = 0, toolBarToggles = 0;

    bool accountSetOpen() const override { return open; }
    bool closeAccountSet() override
    {
        ++closes;
        // A refused close is counted but leaves the set open, as when a child window will not
        // close.
        if (closeSucceeds)
            open = false;
        return closeSucceeds;
    }
    void reopenAccountSet() override { ++reopens; }
    void openConfiguredSet() override { ++configuredOpens; }
    bool reloadSettingsStarted() override
    {
        ++reloads;
        return startedAfterReload;
    }
    void showNavigation() override { ++navigations; }
    void cascade() override {}
    void tileHorizontally() override {}
    void tileVertically() override {}
    void arrangeIcons() override {}
    void toggleToolBar() override { ++toolBarToggles; }
    void toggleStatusBar() override {}
    void exitProgram() override {}
};

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reports open as documents inside the main window, so it needs an MDI area. The main
        // window takes ownership of it.
        main_.setCentralWidget(new QMdiArea);
        main_.show();
        wy::ui::setMainWindow(&main_);
        wy::services::setAppTitle(u"物业管理系统"_s);
        // Every right is held by default, so only the test about rights has to think of them.
        wy::session::current().op.rights = u"ALL=T"_s;
    }
    void TearDown() override
    {
        // Objects given to deleteLater() wait for an event loop, and none runs between tests.
        // Sending the events here deletes them while the main window and the fakes still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A leftover answer means that an expected box never came up, which a test might not
        // notice otherwise.
        EXPECT_EQ(dialogs_.unusedAnswers(), 0);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : dialogs_.messages())
            texts << m.text;
        return texts;
    }

    QMainWindow main_;
    FakeHost host_;
    CommandDispatcher dispatcher_{host_};
    FakeWindows windows_;
    wy::ui::ScriptedDialogs dialogs_;
    // Declared after the dialogs it installs, so it is destroyed before them.
    wy::ui::ScopedDialogs scope_{dialogs_};
};

TEST_F(Dispatcher, OpensEachWindowWithItsArgumentsAndShowMode)
{
    // A fake window is told which argument array to record. The recorded list starts at 0 and the
    // array's slots at 1: slot 3 of SetPara is arguments[2].
    windows_.add(u"FrmHouseHolder"_s, {u"HouseHolderPara"_s, 1});
    windows_.add(u"frmPassWord"_s, {u"PassWordPara"_s, 1});
    windows_.add(u"dlgSet"_s, {u"SetPara"_s, 2});
    wy::session::current().op.name = u"张三"_s;
    // Leftovers from earlier openings. The register must find its slot emptied, while the base
    // data window must still see ADD.
    wy::session::argArray(u"HouseHolderPara")[2] = u"旧值"_s;
    wy::session::argArray(u"SetPara")[3] = u"ADD"_s;

    dispatcher_.dispatch(u"用户管理"_s);
    dispatcher_.dispatch(u"用户注销"_s);
    // The caption arrives as the menu shows it, with its access key and dots.
    dispatcher_.dispatch(u"操作员密码(&C)..."_s);
    dispatcher_.dispatch(u"区域设置"_s);
    dispatcher_.dispatch(u"操作员管理(&U)"_s);

    const auto& register_ = windows_.openings(u"FrmHouseHolder"_s);
    ASSERT_EQ(register_.size(), 2u);
    EXPECT_EQ(register_[0].arguments, (std::vector<QString>{QString(), QString()}));
    EXPECT_TRUE(register_[0].modal && register_[0].owned);
    // The same window serves both commands, and this argument alone tells it to open for
    // cancellations.
    EXPECT_EQ(register_[1].arguments[1], u"注销"_s);
    EXPECT_TRUE(register_[1].modal);
    EXPECT_FALSE(register_[1].owned) << "the cancellation screen has no owner";

    const auto& password = windows_.openings(u"frmPassWord"_s);
    ASSERT_EQ(password.size(), 1u);
    EXPECT_EQ(password[0].arguments[0], u"修改操作员密码"_s);
    EXPECT_EQ(password[0].arguments[1], u"[张三]帐户登录密码修改："_s);

    // dlgSet keeps an action written elsewhere, except for the staff list.
    const auto& baseData = windows_.openings(u"dlgSet"_s);
    ASSERT_EQ(baseData.size(), 2u);
    EXPECT_EQ(baseData[0].arguments[0], u"MM区域"_s);
    EXPECT_EQ(baseData[0].arguments[2], u"ADD"_s);
    EXPECT_EQ(baseData[1].arguments[0], u"EMPLOYEE"_s);
    EXPECT_EQ(baseData[1].arguments[2], QString());
    EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(Dispatcher, AWindowThatCannotStartIsNotShown)
{
    // The last value makes the window fail while loading. The opening is still recorded, but the
    // window must not be shown, and the dispatcher adds no message of its own.
    windows_.add(u"FrmJF"_s, {u"JFPara"_s, 1, true});
    dispatcher_.dispatch(u"缴费开单"_s);
    const auto& openings = windows_.openings(u"FrmJF"_s);
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_FALSE(openings[0].shown);
    EXPECT_TRUE(dialogs_.messages().empty()) << "the window reports for itself";
}

TEST_F(Dispatcher, ModelessWindowsStayAndReportsOpenInsideTheMainWindow)
{
    windows_.add(u"dlgAisInfo"_s, {u"AisInfoPara"_s, 1});
    windows_.add(u"FrmReport"_s, {u"RepPara"_s, 1});
    dispatcher_.dispatch(u"帐套属性"_s);
    dispatcher_.dispatch(u"帐套属性"_s);
    // The digits of the caption become the report number, which is checked below as the second
    // argument.
    dispatcher_.dispatch(u"报表402"_s);

    const auto& info = windows_.openings(u"dlgAisInfo"_s);
    ASSERT_EQ(info.size(), 2u) << "each click opens its own window";
    EXPECT_TRUE(info[1].shown);
    EXPECT_FALSE(info[1].modal);
    EXPECT_FALSE(info[1].document);
    const auto& reports = windows_.openings(u"FrmReport"_s);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].document);
    EXPECT_EQ(reports[0].arguments[1], u"402"_s);
    // Modeless windows outlive the command that opened them, so they are closed here and do not
    // stay visible into later tests.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &main_)
            w->close();
}

TEST_F(Dispatcher, ReportCommandsOpenTheReportOnItsConditions)
{
    windows_.add(u"FrmReport"_s, {u"RepPara"_s, 1});
    struct Case {
        const char* word;
        const char* id;
        const char* table;
    };
    // The first two commands work on the fee table and name it in both the third and the fourth
    // argument. The numbered reports leave both empty.
    const Case cases[] = {{"用户资料查询(&Q)", "316", "交费"},
                          {"打印缴费单", "323", "交费"},
                          {"报表400", "400", ""},
                          {"报表417", "417", ""}};
    for (const Case& c : cases) {
        // Text from an earlier report sits in the table's slot before each command. For 400 and
        // 417 the slot must come out empty, so the dispatcher has to clear it and not merely skip
        // it.
        wy::session::argArray(u"RepPara")[3] = u"前一张报表的"_s;
        dispatcher_.dispatch(QString::fromUtf8(c.word));
        const auto& reports = windows_.openings(u"FrmReport"_s);
        ASSERT_FALSE(reports.empty()) << c.word;
        const QString table = QString::fromUtf8(c.table);
        // The openings add up over the cases, so only the newest one belongs to this command.
        EXPECT_EQ(reports.back().arguments,
                  (std::vector<QString>{u"CONDITION"_s, QString::fromUtf8(c.id), table, table}))
            << c.word;
        EXPECT_TRUE(reports.back().document) << c.word;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &main_)
            w->close();
}

TEST_F(Dispatcher, RefusesCommandsWithoutTheirRight)
{
    // Replaces the full rights of SetUp. One right is granted and one expressly denied, and none
    // of the four commands below may run on that.
    wy::session::current().op.rights = u"XTSZ=T,BF=F"_s;
    windows_.add(u"dlgDBMan"_s, {u"DBManPara"_s, 1});
    bool calculated = false;
    // The calculation is a registered procedure and not a window, so a flag shows whether it ran.
    // The lambda refers to a local variable and must be unregistered before the test returns.
    wy::ui::registerProcedure(u"CalcAllFees"_s, [&] { calculated = true; });
    for (int i = 0; i < 4; ++i)
        dialogs_.answerMessage(wy::ui::vbOK);

    // The captions space their characters with ordinary or with full-width blanks, and both
    // spellings must reach the command.
    for (const char* command : {"备    份(&B)", "恢　　复", "连接数据库设置", "费用综合计算"})
        dispatcher_.dispatch(QString::fromUtf8(command));

    EXPECT_EQ(messageTexts(),
              (QStringList{u"您无“帐套数据备份”权限！"_s, u"您无“帐套数据恢复”权限！"_s,
                           u"您无“连接数据库设置”权限！"_s, u"您无“费用综合计算”权限！"_s}));
    for (const auto& m : dialogs_.messages()) {
        EXPECT_EQ(m.icon, wy::ui::MsgIcon::Information);
        EXPECT_EQ(m.title, u"物业管理系统"_s);
    }
    EXPECT_TRUE(windows_.openings(u"dlgDBMan"_s).empty());
    EXPECT_FALSE(calculated);
    EXPECT_EQ(host_.closes, 0) << "a refused restore closes nothing";
    wy::ui::unregisterProcedure(u"CalcAllFees"_s);
}

TEST_F(Dispatcher, RestoreAsksThenClosesTheAccountSetBeforeTheTool)
{
    windows_.add(u"dlgDBMan"_s, {u"DBManPara"_s, 1});
    // The three rounds stop one step later each time: at the question, at closing the set, and at
    // last in the tool itself.
    dialogs_.answerMessage(wy::ui::vbNo);
    dispatcher_.dispatch(u"恢    复(&E)"_s);
    EXPECT_EQ(host_.closes, 0);

    // Yes is answered but a window will not close. The tool must not open then, because the set it
    // would restore is still in use.
    host_.closeSucceeds = false;
    dialogs_.answerMessage(wy::ui::vbYes);
    dispatcher_.dispatch(u"恢    复(&E)"_s);
    EXPECT_EQ(host_.closes, 1);
    EXPECT_TRUE(windows_.openings(u"dlgDBMan"_s).empty()) << "a window refused to close";

    host_.closeSucceeds = true;
    dialogs_.answerMessage(wy::ui::vbYes);
    dispatcher_.dispatch(u"恢　　复"_s);
    const auto& tool = windows_.openings(u"dlgDBMan"_s);
    ASSERT_EQ(tool.size(), 1u);
    EXPECT_EQ(tool[0].arguments[0], u"恢复"_s);
    EXPECT_TRUE(tool[0].modal);
    // This tool gives no answer, which counts as no restore, so the set closed for it is opened
    // again without the configured one.
    EXPECT_EQ(host_.reopens, 1) << "no restore done: the set goes on as it was";
    EXPECT_EQ(host_.configuredOpens, 0);

    // The first box of the test is the question, copied here so that its parts can be checked one
    // by one.
    const auto question = dialogs_.messages().front();
    EXPECT_EQ(question.text, u"在恢复帐套数据前将关闭所有子窗口。\r\n是否继续？"_s);
    EXPECT_EQ(question.title, u"询问"_s);
    EXPECT_EQ(question.buttons, wy::ui::MsgButtons::YesNo);
}

// A restore done (the tool answers "OPEN") opens the restored set with the login; one the tool did not do, or a
// tool that could not start, gives the set back as it was. The connection settings open the set they name only
// when the tool asks.
TEST_F(Dispatcher, AfterTheDatabaseToolTheSetOpensAgainAsTheToolSays)
{
    struct Case {
        const char* command;
        const char* answer;
        bool failLoad;
        int reopens, configuredOpens;
    };
    // The last two numbers are the expected reopenings and configured openings. A restore closes
    // the set first, so one of the two must follow: OPEN gives 0 and 1, anything else 1 and 0. The
    // connection settings close nothing, so without OPEN both stay 0.
    const Case cases[] = {
        {"恢    复", "OPEN", false, 0, 1},       {"恢    复", "OK", false, 1, 0},
        {"恢    复", "", false, 1, 0},           {"恢    复", "", true, 1, 0},
        {"连接数据库设置", "OPEN", false, 0, 1}, {"连接数据库设置", "OK", false, 0, 0},
        {"连接数据库设置", "", true, 0, 0},
    };
    for (const Case& c : cases) {
        // New windows for each case, so the count of openings below starts from nothing.
        FakeWindows windows;
        windows.add(u"dlgDBMan"_s, FakeBehaviour{u"DBManPara"_s, 1, c.failLoad, QString::fromUtf8(c.answer)});
        host_.reopens = host_.configuredOpens = 0;
        // The restore in the round before left the set closed.
        host_.open = true;
        const QString command = QString::fromUtf8(c.command);
        // Only the restore asks first. An answer queued for the connection settings would never be
        // used and would fail the test in TearDown.
        if (command.startsWith(u"恢"_s))
            dialogs_.answerMessage(wy::ui::vbYes);
        dispatcher_.dispatch(command);
        ASSERT_EQ(windows.openings(u"dlgDBMan"_s).size(), 1u) << c.command;
        EXPECT_EQ(host_.reopens, c.reopens) << c.command << " " << c.answer << c.failLoad;
        EXPECT_EQ(host_.configuredOpens, c.configuredOpens) << c.command << " " << c.answer << c.failLoad;
    }
}

TEST_F(Dispatcher, StartingTheAccountSetReopensItOnlyWhenStarted)
{
    struct Case {
        const char* answer;
        bool failLoad;
        bool startedAfterReload;
        int reloads, reopens;
    };
    // Settings are loaded again only when the window answers OK, and the set is reopened only when
    // they then say it has started. In the last case the window fails to load, so its OK must not
    // count.
    const Case cases[] = {
        {"OK", false, true, 1, 1}, {"OK", false, false, 1, 0}, {"CANCEL", false, true, 0, 0},
        {"", false, true, 0, 0},   {"OK", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        FakeWindows windows;
        FakeBehaviour behaviour{u"AisBeginPara"_s, 1, c.failLoad, QString::fromUtf8(c.answer)};
        windows.add(u"dlgAisBegin"_s, behaviour);
        host_.reloads = host_.reopens = 0;
        host_.startedAfterReload = c.startedAfterReload;
        // If the dispatcher did not empty this slot, the case with no answer would read the old OK
        // and start the set.
        wy::session::argArray(u"AisBeginPara")[1] = u"OK"_s; // left by an earlier opening
        dispatcher_.dispatch(u"启用帐套"_s);
        EXPECT_EQ(windows.openings(u"dlgAisBegin"_s).at(0).arguments.at(0), QString())
            << "the result slot is emptied before the load";
        EXPECT_EQ(host_.reloads, c.reloads) << c.answer << c.failLoad;
        EXPECT_EQ(host_.reopens, c.reopens) << c.answer << c.failLoad;
    }
}

TEST_F(Dispatcher, TellsWhenAFunctionIsNotYetAvailable)
{
    dialogs_.answerMessage(wy::ui::vbOK);
    dialogs_.answerMessage(wy::ui::vbOK);
    // Neither a window nor a procedure is registered, so both kinds of command end in the same
    // message, which names the command. The rights are full, so no refusal comes first.
    dispatcher_.dispatch(u"区域设置"_s);
    dispatcher_.dispatch(u"费用综合计算"_s);
    EXPECT_EQ(messageTexts(), (QStringList{u"“区域设置”功能尚未提供。"_s, u"“费用综合计算”功能尚未提供。"_s}));
}

TEST_F(Dispatcher, ListsPrintThroughTheModalListPrintWindow)
{
    dialogs_.answerMessage(wy::ui::vbOK);
    // The last argument is the caption and serves only to name the function while the print window
    // is missing.
    wy::startup::openListPrint(301, u"MM区域"_s, u"打印"_s);
    EXPECT_EQ(messageTexts(), QStringList{u"“打印”功能尚未提供。"_s});

    windows_.add(u"FrmReportClone"_s, {u"RepPara"_s, 1});
    wy::startup::openListPrint(303, u"用户"_s, u"打印"_s);
    const auto& openings = windows_.openings(u"FrmReportClone"_s);
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_TRUE(openings[0].modal);
    EXPECT_FALSE(openings[0].document);
    ASSERT_GE(openings[0].arguments.size(), 4u);
    // Only the first four arguments matter here, and the list may be longer. The table stands in
    // both of the last two, as it does for the fee reports.
    EXPECT_EQ(std::vector<QString>(openings[0].arguments.begin(), openings[0].arguments.begin() + 4),
              (std::vector<QString>{u"BROWSER"_s, u"303"_s, u"用户"_s, u"用户"_s}));
}

TEST_F(Dispatcher, UnknownWordsDoNothing)
{
    // Near misses: 备份 lacks the blanks inside the real caption, and 启动帐套 differs by one character
    // from the command 启用帐套. A caption has to match and is not guessed at.
    for (const char* text : {"计算器", "备份", "(&A)", "-", " 关闭 ", "  设置  ", "启动帐套"})
        dispatcher_.dispatch(QString::fromUtf8(text));
    EXPECT_TRUE(dialogs_.shown().empty());
    EXPECT_EQ(host_.closes + host_.navigations + host_.toolBarToggles, 0);
}

// With no account set open the navigation screen has nothing to show.
TEST_F(Dispatcher, NavigationNeedsAnOpenAccountSet)
{
    dispatcher_.dispatch(u"业务导航"_s);
    EXPECT_EQ(host_.navigations, 1);
    // The first command ran with the set open and counted once. With the set closed the counter
    // must stay at 1 and a message appear instead.
    host_.open = false;
    dialogs_.answerMessage(wy::ui::vbOK);
    dispatcher_.dispatch(u"业务导航"_s);
    EXPECT_EQ(host_.navigations, 1);
    EXPECT_EQ(messageTexts(), QStringList{u"没有打开的帐套，不能打开业务导航。"_s});
}

TEST_F(Dispatcher, ManualThatIsMissingIsNamedWithItsPath)
{
    dialogs_.answerMessage(wy::ui::vbOK);
    dispatcher_.dispatch(u"操作手册(&C)"_s);
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    const QString text = dialogs_.messages()[0].text;
    // Only the beginning and the end of the path are checked, so the test does not depend on what
    // lies between the program folder and the file name. It does rely on the manual not being
    // there.
    EXPECT_TRUE(text.startsWith(u"操作手册文件［"_s + wy::startup::programFolder()));
    EXPECT_TRUE(text.endsWith(u"操作手册.doc］不存在。"_s));
}

} // namespace
