#include "platform/ui/dialogs.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/scripted_dialogs.h"
#include "services/program_info.h"
#include "services/windows/query_exit.h"
#include "services/windows/status_text.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace wy::services;

namespace {

// The program's main window as frmMain builds it: the status text panel in its status bar.
QLabel* statusTextOf(QMainWindow& main)
{
    auto* text = new QLabel("就绪");
    text->setObjectName("StatusText");
    main.statusBar()->addWidget(text);
    wy::ui::setMainWindow(&main);
    return text;
}

TEST(ShowStatus, WritesTheStatusTextAndSetsThePointer)
{
    QMainWindow main;
    QLabel* text = statusTextOf(main);
    QWidget window;

    ShowStatus("正在生成报表数据.....", &window, 11);
    EXPECT_EQ(text->text(), "正在生成报表数据.....");
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    ShowStatus("就绪", &window, 0);
    EXPECT_EQ(text->text(), "就绪");
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    ShowStatus("无窗口", nullptr, 11);
    EXPECT_EQ(text->text(), "无窗口");

    wy::ui::setMainWindow(nullptr);
    ShowStatus("没有主窗口", &window, 0); // nothing to write into
}

// A window with a status line of its own, owned by the main window and in
// front of its status bar, shows the text there too; a window without one
// leaves it alone.
TEST(ShowStatus, WritesTheStatusLineOfTheWindowInFrontToo)
{
    QMainWindow main;
    QLabel* text = statusTextOf(main);
    auto* window = new QWidget(&main, Qt::Window);
    QWidget* line = addStatusLine(window);
    auto* own = line->findChild<QLabel*>("StatusText");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->text(), "就绪");
    QWidget other;

    ShowStatus("“上月水表”是结转项，不能直接修改", window->findChild<QWidget*>(), 0);
    EXPECT_EQ(own->text(), "“上月水表”是结转项，不能直接修改") << "a control of the window names it";
    EXPECT_EQ(text->text(), own->text());
    ShowStatus("正在生成报表数据.....", &other, 11);
    EXPECT_EQ(text->text(), "正在生成报表数据.....");
    EXPECT_EQ(own->text(), "“上月水表”是结转项，不能直接修改");
    wy::ui::setMainWindow(nullptr);
}

TEST(QueryExit, TrueUnlessTheOperatorAnswersYes)
{
    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope(dialogs);
    dialogs.answerMessage(wy::ui::vbYes);
    EXPECT_FALSE(QueryExit());
    dialogs.answerMessage(wy::ui::vbNo);
    EXPECT_TRUE(QueryExit());
    const auto shown = dialogs.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "是否确认退出本系统？");
    EXPECT_EQ(shown[0].title, wy::services::AppTitle());
    EXPECT_EQ(shown[0].icon, wy::ui::MsgIcon::Question);
    EXPECT_EQ(shown[0].buttons, wy::ui::MsgButtons::YesNo);
}

} // namespace
