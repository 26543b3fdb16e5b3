// A write refused because the period moved offers to reopen the set; any
// other failure asks nothing, and a "no" leaves the window as it is.
#include "startup/windows/period_reopen.h"

#include "platform/db/connection.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/period_guard.h"
#include "session/session.h"
#include "support/fee_row_stamps.h"
#include "support/template_account_set.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

TEST(PeriodReopen, OnlyThePeriodRefusalOffersToReopenAndYesClosesTheWindow)
{
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
    QWidget window;
    window.show();

    EXPECT_FALSE(offerPeriodReopen(u"保存失败！\n\r记录被其他用户锁定"_s, &window));
    EXPECT_TRUE(dialogs.messages().empty());

    const QString refused = u"程序更新用户费用缴纳表失败！\n\r"_s + session::PeriodChangedText;
    dialogs.answerMessage(ui::vbNo);
    EXPECT_TRUE(offerPeriodReopen(refused, &window));
    EXPECT_TRUE(window.isVisible());

    dialogs.answerMessage(ui::vbYes);
    EXPECT_TRUE(offerPeriodReopen(refused, &window));
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages().back().buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
}

// Another workstation restored a backup made before a column the program
// writes: the write that failed over it offers to reopen the set, which adds
// the column; while the set has it, a failure asks nothing.
TEST(PeriodReopen, AWriteFailedOnASetThatLostAColumnOffersToReopen)
{
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
    QTemporaryDir folder;
    session::current().dataPath = folder.path();
    session::current().aisFile = u"SET.ZQ"_s;
    const QString path = folder.filePath(u"SET.ZQ"_s);
    db::Connection connection;
    ASSERT_NO_FATAL_FAILURE(test::makeTemplateSet(path, connection));
    const QString failed = u"计算总金额错误！\r\n找不到字段“FCalculated”（一个或多个必需的参数没有值）。"_s;
    EXPECT_FALSE(offerPeriodReopen(failed, nullptr));
    EXPECT_TRUE(dialogs.messages().empty());

    EXPECT_FALSE(connection.close().isError());
    ASSERT_NO_FATAL_FAILURE(test::dropFeeRowStamps(path)); // a set from before the mark had no stamps either
    ASSERT_FALSE(connection.openFile(path).isError());
    ASSERT_FALSE(connection.execute(u"ALTER TABLE IC交费 DROP COLUMN FCalculated").isError());
    EXPECT_FALSE(connection.close().isError());
    dialogs.answerMessage(ui::vbNo);
    EXPECT_TRUE(offerPeriodReopen(failed, nullptr));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(u"须重新打开帐套"_s)) << qPrintable(dialogs.messages()[0].text);
    EXPECT_EQ(dialogs.messages()[0].buttons, ui::MsgButtons::YesNo);
}

} // namespace
} // namespace wy::startup
