// A write refused because the period moved offers to reopen the set; any
// other failure asks nothing, and a "no" leaves the window as it is.
#include "startup/period_reopen.h"

#include "platform/ui/scripted_dialogs.h"
#include "session/period_guard.h"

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

} // namespace
} // namespace wy::startup
