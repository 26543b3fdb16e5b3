/*
 * Drives the period dialog, which picks a year, a period and a comparison word and passes them
 * through the argument array PeriodPara. Slot 2 gives the starting period and slot 3 the
 * comparison; slot 1 comes back as OK, CANCEL or ERROR. The tests step the two scroll bars and
 * check that the period shown stays within the account set. load() comes first, as it reads the
 * slots and sets the outcome.
 */
#include "main_window_fixture.h"
#include "mainwindow/dlg_period_select.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;
using namespace wy::mainwindow::testing;

namespace {

class PeriodDialog : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        createAccountSet(); // periods 200605 to 200702, twelve a year
        ASSERT_EQ(wy::session::loadAisSet(), "");
    }
    // The upper arrow raises the number shown.
    static void up(QScrollBar* spin) { spin->triggerAction(QAbstractSlider::SliderSingleStepSub); }
    // A scroll bar's value grows downwards, so adding a step lowers the number shown.
    static void down(QScrollBar* spin) { spin->triggerAction(QAbstractSlider::SliderSingleStepAdd); }
    static QString shown(const dlgPeriodSelect& dialog)
    {
        return dialog.yearBox()->text() + u'/' + dialog.periodBox()->text();
    }
};

TEST_F(PeriodDialog, StartsOnTheCurrentPeriodAndReturnsTheChoice)
{
    // Slot 2 is left unset, so the dialog starts on the current period, while slot 3 preselects
    // the comparison.
    wy::session::argArray(u"PeriodPara")[3] = u"大于"_s;
    dlgPeriodSelect dialog;
    dialog.load();
    // load() already writes CANCEL, so a dialog closed without OK needs no further step to count
    // as cancelled.
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), u"CANCEL"_s);
    EXPECT_EQ(shown(dialog), u"2007/2"_s);
    EXPECT_EQ(dialog.comparison()->currentText(), u"大于"_s);

    down(dialog.yearSpin());
    EXPECT_EQ(shown(dialog), u"2006/5"_s) << "2 lies before the first period 5 of 2006";
    down(dialog.yearSpin());
    EXPECT_EQ(shown(dialog), u"2006/5"_s) << "no year before the first";
    down(dialog.periodSpin());
    EXPECT_EQ(shown(dialog), u"2006/5"_s);
    up(dialog.periodSpin());
    up(dialog.periodSpin());
    EXPECT_EQ(shown(dialog), u"2006/7"_s);
    // 2007 has only periods 1 and 2. A period that does not fit the new year gives way to the
    // year's first one, so 7 becomes 1 and not 2.
    up(dialog.yearSpin());
    EXPECT_EQ(shown(dialog), u"2007/1"_s) << "7 lies after the current period 2";

    dialog.comparison()->setEditText(u"不等于"_s);
    dialog.okButton()->click();
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), u"OK"_s);
    // The code is the year followed by a two-digit period, so 2007/1 becomes 200701.
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(2), u"200701"_s);
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(3), u"不等于"_s) << "a typed word is returned as typed";
}

TEST_F(PeriodDialog, CancelKeepsWhatTheOpenerWrote)
{
    wy::session::argArray(u"PeriodPara")[2] = u"200608"_s;
    wy::session::argArray(u"PeriodPara")[3] = u"等于"_s;
    dlgPeriodSelect dialog;
    dialog.load();
    EXPECT_EQ(shown(dialog), u"2006/8"_s);
    // The year is changed first, so that a cancel that returned the shown period would be noticed
    // in slot 2.
    up(dialog.yearSpin());
    dialog.cancelButton()->click();
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), u"CANCEL"_s);
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(2), u"200608"_s);
}

TEST_F(PeriodDialog, APeriodOutsideTheAccountSetCannotStart)
{
    // The codes lie in the year before, one period before the first (200605) and one after the
    // last (200702).
    for (const char* code : {"200512", "200604", "200703"}) {
        wy::session::argArray(u"PeriodPara")[2] = QString::fromLatin1(code);
        dialogs_.answerMessage(wy::ui::vbOK);
        dlgPeriodSelect dialog;
        dialog.load();
        EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), u"ERROR"_s) << code;
        // Messages pile up over the loop, so the newest is the one that belongs to this code.
        EXPECT_EQ(dialogs_.messages().back().title, u"期间选择"_s);
        EXPECT_EQ(dialogs_.messages().back().icon, wy::ui::MsgIcon::Critical);
    }
}

// Periods per year -1: a past year runs to the highest period of its fee rows.
TEST_F(PeriodDialog, AnOpenPeriodCountGoesByTheFeeRows)
{
    execute(u"UPDATE MMAisSet SET FPeriodsPerYear = -1");
    // The fee row makes period 14 the last of 2006, so the dialog may start there but the upper
    // arrow goes no further.
    execute(u"INSERT INTO IC交费 (用户编号, FPeriod) VALUES ('0001', 200614)");
    ASSERT_EQ(wy::session::loadAisSet(), "");
    wy::session::argArray(u"PeriodPara")[2] = u"200614"_s;
    dlgPeriodSelect dialog;
    dialog.load();
    EXPECT_EQ(wy::session::argArray(u"PeriodPara").value(1), u"CANCEL"_s);
    EXPECT_EQ(shown(dialog), u"2006/14"_s);
    up(dialog.periodSpin());
    EXPECT_EQ(shown(dialog), u"2006/14"_s);
}

} // namespace
