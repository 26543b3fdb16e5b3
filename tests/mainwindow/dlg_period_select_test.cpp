#include "main_window_fixture.h"
#include "mainwindow/dlg_period_select.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace wy::mainwindow;
using namespace wy::mainwindow::testing;

namespace {

class PeriodDialog : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        createAccountSet(); // periods 200605 to 200702, twelve a year
        ASSERT_TRUE(wy::session::LoadAisSet());
    }
    // The upper arrow raises the number shown.
    static void up(QScrollBar* spin) { spin->triggerAction(QAbstractSlider::SliderSingleStepSub); }
    static void down(QScrollBar* spin) { spin->triggerAction(QAbstractSlider::SliderSingleStepAdd); }
    static QString shown(const dlgPeriodSelect& dialog)
    {
        return dialog.yearBox()->text() + u'/' + dialog.periodBox()->text();
    }
};

TEST_F(PeriodDialog, StartsOnTheCurrentPeriodAndReturnsTheChoice)
{
    wy::session::argArray(u"PeriodPara")[3] = QStringLiteral("大于");
    dlgPeriodSelect dialog;
    dialog.load();
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), QStringLiteral("CANCEL"));
    EXPECT_EQ(shown(dialog), QStringLiteral("2007/2"));
    EXPECT_EQ(dialog.comparison()->currentText(), QStringLiteral("大于"));

    down(dialog.yearSpin());
    EXPECT_EQ(shown(dialog), QStringLiteral("2006/5")) << "2 lies before the first period 5 of 2006";
    down(dialog.yearSpin());
    EXPECT_EQ(shown(dialog), QStringLiteral("2006/5")) << "no year before the first";
    down(dialog.periodSpin());
    EXPECT_EQ(shown(dialog), QStringLiteral("2006/5"));
    up(dialog.periodSpin());
    up(dialog.periodSpin());
    EXPECT_EQ(shown(dialog), QStringLiteral("2006/7"));
    up(dialog.yearSpin());
    EXPECT_EQ(shown(dialog), QStringLiteral("2007/1")) << "7 lies after the current period 2";

    dialog.comparison()->setEditText(QStringLiteral("不等于"));
    dialog.okButton()->click();
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), QStringLiteral("OK"));
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(2), QStringLiteral("200701"));
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(3), QStringLiteral("不等于"))
        << "a typed word is returned as typed";
}

TEST_F(PeriodDialog, CancelKeepsWhatTheOpenerWrote)
{
    wy::session::argArray(u"PeriodPara")[2] = QStringLiteral("200608");
    wy::session::argArray(u"PeriodPara")[3] = QStringLiteral("等于");
    dlgPeriodSelect dialog;
    dialog.load();
    EXPECT_EQ(shown(dialog), QStringLiteral("2006/8"));
    up(dialog.yearSpin());
    dialog.cancelButton()->click();
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), QStringLiteral("CANCEL"));
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(2), QStringLiteral("200608"));
}

TEST_F(PeriodDialog, APeriodOutsideTheAccountSetCannotStart)
{
    for (const char* code : {"200512", "200604", "200703"}) {
        wy::session::argArray(u"PeriodPara")[2] = QString::fromLatin1(code);
        dialogs_.answerMessage(wy::ui::vbOK);
        dlgPeriodSelect dialog;
        dialog.load();
        EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), QStringLiteral("ERROR")) << code;
        EXPECT_EQ(dialogs_.messages().back().title, QStringLiteral("期间选择"));
        EXPECT_EQ(dialogs_.messages().back().icon, wy::ui::MsgIcon::Critical);
    }
}

// Periods per year -1: a past year runs to the highest period of its fee rows.
TEST_F(PeriodDialog, AnOpenPeriodCountGoesByTheFeeRows)
{
    execute(QStringLiteral("UPDATE MMAisSet SET FPeriodsPerYear = -1"));
    execute(QStringLiteral("INSERT INTO IC交费 (用户编号, FPeriod) VALUES ('0001', 200614)"));
    ASSERT_TRUE(wy::session::LoadAisSet());
    wy::session::argArray(u"PeriodPara")[2] = QStringLiteral("200614");
    dlgPeriodSelect dialog;
    dialog.load();
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), QStringLiteral("CANCEL"));
    EXPECT_EQ(shown(dialog), QStringLiteral("2006/14"));
    up(dialog.periodSpin());
    EXPECT_EQ(shown(dialog), QStringLiteral("2006/14"));
}

} // namespace
