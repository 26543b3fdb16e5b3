/*
 * Drives the window that edits an operator's rights, against a real account-set file. Each test
 * loads and shows the window, picks an operator, works the buttons and tick boxes, and then reads
 * the rights back from the database. PowerPara carries values both ways: slot 3 asks for a tab,
 * and slot 2 reports a refused opening. The signed-in operator's own rights in the session decide
 * whether the window opens.
 */
#include "startup/windows/dlg_power_set.h"

#include "account_set_window_fixture.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/session.h"
#include "startup/operator_rights_store.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// Lets the tests name a box by its key in the rights text, so they don't depend on box numbers.
int boxOf(const char* key)
{
    return rightsBoxOf(QString::fromUtf8(key));
}

// The testing named here is wy::startup::testing, not GoogleTest's namespace; the nearer one is
// found first.
class RightsEditor : public testing::AccountSetWindowTest {
protected:
    void SetUp() override
    {
        AccountSetWindowTest::SetUp();
        addOperator(u"0001"_s, u"王丽"_s, "", u"SJYSZ=T,XTSZ=T,RP410=T"_s);
        addOperator(u"0002"_s, u"O'Neil"_s, "", u"ALL=T"_s);
        // This row's ID 110 supplies the label that LoadedState expects on the box RP110.
        execute(u"Insert into OUTINI (ID,Node,Example) Values (110,'方案','欠费用户清单')");
        // Without QXSZ=T the window refuses to load, so every test but the refusal needs it.
        wy::session::current().op.rights = u"QXSZ=T"_s;
    }

    void open(dlgPowerSet& window)
    {
        window.load();
        // Slot 2 would hold ERROR had the load been refused; stopping here keeps a refused window
        // from being shown.
        ASSERT_EQ(wy::session::argArray(u"PowerPara").value(2), QString());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    }
    void choose(dlgPowerSet& window, const QString& name)
    {
        QComboBox* combo = window.operatorCombo();
        combo->setCurrentIndex(combo->findText(name));
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit combo->activated(combo->currentIndex());
    }
    // Reads through the fixture's connection, so it shows what was saved and not what the window
    // displays.
    QString storedRights(const QString& name) { return ReadOperatorRights(connection, name).rights; }
    QGroupBox* visibleFrame(dlgPowerSet& window)
    {
        for (int i = 0; i < 5; ++i)
            if (window.frame(i)->isVisible())
                return window.frame(i);
        // The caller must check for null before asking for a title.
        return nullptr;
    }
};

TEST_F(RightsEditor, RefusedWithoutTheRight)
{
    // The right is present only in lower case, and that does not count: the comparison heeds
    // letter case.
    wy::session::current().op.rights = u"XTSZ=T,qxsz=t"_s;
    // The answer has to be queued first, because the message box comes up inside the call that
    // opens the window.
    dialogs.answerMessage(ui::vbOK);
    EXPECT_FALSE(ui::openWindow(new dlgPowerSet, ui::ShowAs::Modal));
    EXPECT_EQ(wy::session::argArray(u"PowerPara").value(2), u"ERROR"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"您无“权限设置”权限！\r\n"_s);
    EXPECT_EQ(dialogs.messages().back().title, u"权限设置"_s);
}

// Slot 3 counts tabs from 1. Blanks around the number are ignored, so ' 3 ' becomes 3; an empty,
// non-numeric or out-of-range slot falls back to 1. The window writes the number it settled on
// back into the slot.
TEST_F(RightsEditor, TabOfSlotThree)
{
    struct Case {
        const char* slot;
        const char* written;
        const char* frame;
    } cases[] = {{"", "1", "基础资料"},  {"0", "1", "基础资料"},   {"9", "1", "基础资料"},
                 {"x", "1", "基础资料"}, {" 3 ", "3", "收费管理"}, {"4", "4", "维护"}};
    for (const Case& c : cases) {
        wy::session::argArray(u"PowerPara")[3] = QString::fromUtf8(c.slot);
        dlgPowerSet window;
        open(window);
        EXPECT_EQ(wy::session::argArray(u"PowerPara").value(3), QString::fromUtf8(c.written)) << c.slot;
        ASSERT_TRUE(visibleFrame(window)) << c.slot;
        EXPECT_EQ(visibleFrame(window)->title(), QString::fromUtf8(c.frame)) << c.slot;
    }
}

TEST_F(RightsEditor, LoadedState)
{
    dlgPowerSet window;
    open(window);
    EXPECT_EQ(window.operatorCombo()->count(), 2);
    EXPECT_EQ(window.operatorCombo()->itemText(1), u"O'Neil"_s);
    EXPECT_EQ(window.cmd(0)->text(), u"修改"_s);
    EXPECT_EQ(window.chkField(boxOf("RP110"))->text(), u"欠费用户清单"_s);
    EXPECT_EQ(window.chkField(boxOf("RP111"))->text(), u"<未使用>"_s);
    // Until an operator is chosen nothing is ticked and nothing can be ticked.
    for (int box = 0; box < RightsBoxCount; ++box) {
        EXPECT_FALSE(window.chkField(box)->isChecked());
        EXPECT_FALSE(window.chkField(box)->isEnabled());
    }
    EXPECT_FALSE(window.cmdSelect(0)->isEnabled());

    dialogs.answerMessage(ui::vbOK);
    window.cmd(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, u"没有选择操作员！\r"_s);
    // The caption shows that the refused click did not begin an edit.
    EXPECT_EQ(window.cmd(0)->text(), u"修改"_s);
}

TEST_F(RightsEditor, EditSaveAndCancel)
{
    dlgPowerSet window;
    open(window);
    choose(window, u"王丽"_s);
    EXPECT_TRUE(window.chkField(boxOf("XTSZ"))->isChecked());
    EXPECT_FALSE(window.chkField(0)->isChecked());

    // One button does both jobs: the first click starts the edit and the next one saves. The
    // operator list is locked in between, so the ticks can't be saved under another name.
    window.cmd(0)->click();
    EXPECT_EQ(window.cmd(0)->text(), u"保存"_s);
    EXPECT_FALSE(window.operatorCombo()->isEnabled());
    EXPECT_TRUE(window.chkField(boxOf("SERVER"))->isEnabled());
    window.chkField(boxOf("SERVER"))->click();
    window.cmdSelect(0)->click(); // 基础资料, its hidden box included
    window.cmd(0)->click();
    EXPECT_EQ(window.cmd(0)->text(), u"修改"_s);
    // Saving writes the keys in an order of its own, not the stored one: SJYSZ was first and is
    // now last. The three old rights stay, SERVER comes from its click, and the other six come
    // from selecting the group.
    EXPECT_EQ(storedRights(u"王丽"_s),
              u"XQ=T,LZ=T,FJ-SET=T,FJ&DJ-SET=T,SFXM=T,RP410=T,XTSZ=T,打印样式=T,SERVER=T,SJYSZ=T"_s);

    // A second edit, starting from the rights just saved. Escape must bring back the cleared XTSZ
    // tick and leave the window open; outside an edit the same key closes it.
    window.cmd(0)->click();
    window.chkField(boxOf("XTSZ"))->click();
    QTest::keyClick(window.chkField(boxOf("SERVER")), Qt::Key_Escape); // cancels the edit
    EXPECT_EQ(window.cmd(0)->text(), u"修改"_s);
    EXPECT_TRUE(window.chkField(boxOf("XTSZ"))->isChecked());
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(window.operatorCombo(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// The name must survive the quoting of SQL text both when it is read and when it is saved.
TEST_F(RightsEditor, OperatorNameWithApostrophe)
{
    dlgPowerSet window;
    open(window);
    choose(window, u"O'Neil"_s);
    // ALL=T ticks box 0, which 王丽's rights left clear. An edit saved without changes must write
    // ALL=T again, not a list of single keys.
    EXPECT_TRUE(window.chkField(0)->isChecked());
    window.cmd(0)->click();
    window.cmd(0)->click();
    EXPECT_EQ(storedRights(u"O'Neil"_s), u"ALL=T"_s);
}

TEST_F(RightsEditor, CtrlTabCyclesTheTabs)
{
    wy::session::argArray(u"PowerPara")[3] = u"4"_s;
    dlgPowerSet window;
    open(window);
    // The key goes to the operator list, so the shortcut has to work from a control inside the
    // window. From the tab of slot value 4 it wraps round to the first.
    QTest::keyClick(window.operatorCombo(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window.tabs()->currentIndex(), 0);
    EXPECT_EQ(visibleFrame(window)->title(), u"基础资料"_s);
}

} // namespace
} // namespace wy::startup
