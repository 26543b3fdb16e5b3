/*
 * Drives the entry dialog for new householders through its panel and checks what reaches the
 * account set. Each test gets a loaded window from open(), works the boxes and lists through
 * typeAndEnter(), choose() or plain key presses, and reads the outcome back from the panel, the
 * recorded messages and SQL queries. Answers to message boxes are queued in dialogs before the
 * step that raises the box. Tests that look at the focus show and activate the window first,
 * because QApplication::focusWidget() reports a widget only while its window is active.
 */
#include "householder_window_fixture.h"
#include "householders/windows/frm_house_holder_in.h"
#include "householders/windows/householder_panel.h"
#include "platform/text/clock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace wy::householders;
using wy::householders::testing::HouseholderWindowTest;

namespace {

class EntryDialogTest : public HouseholderWindowTest {
protected:
    std::unique_ptr<FrmHouseHolderIn> open()
    {
        // The slot is emptied before the window is built, so that an "ERROR" left by an earlier
        // window cannot be taken for the result of this one.
        wy::session::argArray(u"HouseHolderInPara")[1] = QString();
        auto window = std::make_unique<FrmHouseHolderIn>();
        // A refused window is returned as well; the caller tells the two apart by resultSlot().
        // Showing the window is left to the caller.
        window->load();
        return window;
    }
    // Types into a box and leaves it with Enter, as the operator does.
    static void typeAndEnter(FrmHouseHolderIn& window, int box, const QString& text)
    {
        QLineEdit* edit = window.panel()->box(box);
        // The box must hold the focus before the key arrives, otherwise there is no leaving of the
        // box and its check does not run.
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void choose(FrmHouseHolderIn& window, int list, int item)
    {
        window.panel()->list(list)->setCurrentIndex(item);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        emit window.panel()->list(list)->activated(item);
    }
};

TEST_F(EntryDialogTest, ANewHouseholderGetsItsFeeRowOfThePeriodAndTheNextEntryKeepsItsPlace)
{
    // The fixed day makes the opening date predictable: 2024-05-10 is expected in the box and
    // later in the stored row.
    wy::text::Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    auto window = open();
    ASSERT_EQ(window->resultSlot(), QString());
    window->show();
    QApplication::setActiveWindow(window.get());
    HouseholderPanel* panel = window->panel();
    EXPECT_EQ(window->windowTitle(), u"用户立户 — < 第%1期 >"_s.arg(currentPeriod()));
    EXPECT_EQ(panel->text(BoxOpened), u"2024-05-10"_s);
    // In this dialog the box shows the maker; the register uses the same box for the cancellation
    // date.
    EXPECT_EQ(panel->text(BoxCancelledOrMaker), u"王丽"_s);
    EXPECT_EQ(panel->list(ListArea)->currentIndex(), -1);

    // Leaving the number box cuts the number by the rule.
    typeAndEnter(*window, BoxNumber, u"010220901"_s);
    EXPECT_EQ(QApplication::focusWidget(), panel->box(BoxName));
    // 010220901 is cut as 01 area, 02 building, 2 unit, 09 floor and 01 room. The floor box drops
    // the leading zero, while the address keeps all four digits, 0901.
    EXPECT_EQ(panel->text(BoxArea), u"01"_s);
    EXPECT_EQ(panel->text(BoxBuilding), u"02"_s);
    EXPECT_EQ(panel->list(ListBuilding)->currentText().left(4).trimmed(), u"02"_s);
    EXPECT_EQ(panel->text(BoxUnit), u"2"_s);
    EXPECT_EQ(panel->text(BoxFloor), u"9"_s);
    EXPECT_EQ(panel->text(BoxAddress), u"01区02#楼2单元0901室"_s);

    // The apostrophe would end a quoted SQL text if it were passed on as it is; the query after
    // the save shows the name stored whole.
    panel->setText(BoxName, u"欧'阳"_s);
    // Items count from 0, so 1 is the second type, the 02 expected in the stored row.
    choose(*window, ListType, 1);
    panel->setText(BoxFloorArea, u"88.5"_s);
    dialogs.answerMessage(wy::ui::vbOK);
    window->button(2)->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"保存成功！"_s);

    EXPECT_EQ(scalar(u"SELECT Count(*) FROM IC交费 WHERE 用户编号='010220901' AND FPeriod=%1"_s.arg(currentPeriod())),
              u"1"_s);
    // The columns are joined with bars so that one scalar query compares the whole row.
    EXPECT_EQ(scalar(u"SELECT 用户名称 & '|' & 制单人 & '|' & FHouseTypeNo & '|' & 建筑面积 & '|' & 立户日期 "
                     "FROM MM用户 WHERE 用户编号='010220901'"_s),
              u"欧'阳|王丽|02|88.5|2024-05-10"_s);
    EXPECT_EQ(scalar(u"SELECT FFlag FROM MMHouseType WHERE FHouseTypeNo='02'"_s), u"Y"_s);

    // The next entry keeps the number, the place and the type; the name starts empty.
    EXPECT_EQ(panel->text(BoxNumber), u"010220901"_s);
    EXPECT_EQ(panel->text(BoxName), QString());
    EXPECT_EQ(panel->text(BoxType), u"02"_s);
    EXPECT_EQ(QApplication::focusWidget(), panel->box(BoxNumber));
}

TEST_F(EntryDialogTest, ANumberAlreadyStoredIsRefusedWhenTheBoxIsLeft)
{
    auto window = open();
    window->show();
    QApplication::setActiveWindow(window.get());
    // The number is taken from the set itself, so the test does not depend on a particular demo
    // householder.
    const QString stored = scalar(u"SELECT 用户编号 FROM MM用户 ORDER BY 用户编号"_s);
    dialogs.answerMessage(wy::ui::vbOK);
    typeAndEnter(*window, BoxNumber, stored);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"用户编号已经存在！"_s);
    // A refused number is cleared and the focus stays, unlike an accepted one, after which Enter
    // leads to the name.
    EXPECT_EQ(window->panel()->text(BoxNumber), QString());
    EXPECT_EQ(QApplication::focusWidget(), window->panel()->box(BoxNumber));

    // A save without a name names the field and writes nothing.
    window->panel()->setText(BoxNumber, u"X1"_s);
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(window->saveNewHouseholder());
    // Text and title are compared exactly, including the line ends of the one and the trailing
    // blank of the other.
    EXPECT_EQ(dialogs.messages().back().text, u"姓名不能为空。\n\r"_s);
    EXPECT_EQ(dialogs.messages().back().title, u"用户管理 "_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM MM用户 WHERE 用户编号='X1'"_s), u"0"_s);
}

TEST_F(EntryDialogTest, AnOperatorWithoutTheRightIsRefused)
{
    // The right is checked while the window opens, so both the rights and the answer to the
    // refusal must be in place before open().
    wy::session::current().op.rights = u"CLIENT-SEE=T"_s;
    dialogs.answerMessage(wy::ui::vbOK);
    auto window = open();
    EXPECT_EQ(window->resultSlot(), u"ERROR"_s);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"您无“用户立户”权限！"_s);
    EXPECT_EQ(dialogs.messages()[0].title, u"用户立户"_s);
}

TEST_F(EntryDialogTest, TabFollowsTheLayout)
{
    auto window = open();
    window->show();
    QApplication::setActiveWindow(window.get());
    HouseholderPanel* panel = window->panel();
    // An unknown caption gives nullptr, which fails the comparison at the step concerned.
    const auto button = [&window](const QString& caption) -> QWidget* {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    };
    // The first and the last entry are both the number box, so the walk proves that Tab closes the
    // circle. The floor comes before the unit, and the opening date only after the buttons.
    const QWidget* expected[] = {panel->box(BoxNumber),    panel->box(BoxName),       panel->box(BoxAddress),
                                 panel->list(ListArea),    panel->list(ListBuilding), panel->box(BoxFloor),
                                 panel->box(BoxUnit),      panel->box(BoxOverview),   panel->list(ListType),
                                 panel->box(BoxFloorArea), panel->box(BoxLayout),     panel->box(BoxPhone),
                                 panel->box(BoxRemark),    button(u"保存并新增"_s),   button(u"确定"_s),
                                 button(u"取消"_s),        panel->box(BoxOpened),     panel->box(BoxNumber)};
    panel->box(BoxNumber)->setFocus();
    for (size_t i = 1; i < std::size(expected); ++i) {
        // The key goes to whatever holds the focus, so after a wrong step the walk continues from
        // there and later steps may fail too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "step " << i;
    }
}

} // namespace

namespace {

// The householder type's list opened from the keyboard with nothing chosen:
// the first Down highlights the first type, and Enter takes it.
TEST_F(EntryDialogTest, TheFirstDownInTheOpenTypeListTakesTheFirstType)
{
    auto window = open();
    window->show();
    QApplication::setActiveWindow(window.get());
    QComboBox* types = window->panel()->list(ListType);
    types->setFocus();
    // The test needs an empty choice: with a type already chosen, the first Down would move on
    // from that one.
    ASSERT_EQ(types->currentIndex(), -1);
    // Alt+Down opens the list without choosing anything; the keys after it go to the view, which
    // handles them while the list is open.
    QTest::keyClick(types, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = types->view();
    QFocusEvent focus(QEvent::FocusIn, Qt::PopupFocusReason); // as the open list takes the focus
    QApplication::sendEvent(view, &focus);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(types->currentText().left(2), u"01"_s);
}

// Down in the closed type list chooses the next type, as a list does, and
// Enter moves on to the next field.
TEST_F(EntryDialogTest, DownInTheTypeListChoosesATypeAndEnterMovesOn)
{
    auto window = open();
    window->show();
    QApplication::setActiveWindow(window.get());
    QComboBox* types = window->panel()->list(ListType);
    // Two presses from -1 pass 0 and end at 1, so the list needs at least two types.
    ASSERT_GT(types->count(), 1);
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), types);
    EXPECT_EQ(types->currentIndex(), 1);
    QTest::keyClick(types, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), types);
}

} // namespace
