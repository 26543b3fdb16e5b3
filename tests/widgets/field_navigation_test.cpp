/*
 * Sends key and mouse events to shown windows and checks where the focus lands. Each control has a
 * code, its array's base plus its index, and carries the codes of its next and previous
 * neighbours; the navigator follows these from the focused control. The fixture also installs a
 * field check that can hold the focus in a changed box. The last test builds its own window, with
 * a pick-only and an editable list, to see which keys step through items and which move on.
 */
#include "platform/ui/scripted_dialogs.h"
#include "widgets/control_properties.h"
#include "widgets/field_navigation.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::widgets;

namespace {

// A login-like window: four text boxes (codes 0-3) and two buttons (200-201);
// Enter walks 0 → 1 → 2 → 3 → 200 → 201, Up walks back.
class Navigation : public ::testing::Test {
protected:
    // The window is shown and activated before the focus is set, since a widget in an inactive
    // window does not become the application's focus widget, which press relies on.
    void SetUp() override
    {
        // Adding the controls to the layout makes them children of the window, which deletes them;
        // the vectors just point to them.
        auto* layout = new QVBoxLayout(&window);
        for (int i = 0; i < 4; ++i) {
            // The blanks make the text longer than its trimmed form, which the check of the
            // selected text depends on.
            txtField.push_back(new QLineEdit(u" v%1 "_s.arg(i)));
            layout->addWidget(txtField.back());
        }
        for (int i = 0; i < 2; ++i) {
            Cmd.push_back(new QPushButton(u"cmd%1"_s.arg(i)));
            layout->addWidget(Cmd.back());
        }
        const std::vector<QWidget*> chain{txtField[0], txtField[1], txtField[2], txtField[3], Cmd[0], Cmd[1]};
        const int codes[] = {0, 1, 2, 3, 200, 201};
        for (std::size_t i = 0; i < chain.size(); ++i) {
            // WhatsThisHelpID holds the next control's code and HelpContextID the previous one's.
            // The last text box, code 3, gets 200 and 2; the first button, code 200, gets 201 and
            // 3. The two ends of the chain get NoNeighbour.
            setWhatsThisHelpID(chain[i], i + 1 < chain.size() ? codes[i + 1] : NoNeighbour);
            setHelpContextID(chain[i], i > 0 ? codes[i - 1] : NoNeighbour);
        }
        // 300 is the code at which a lookup starts to show a message; it lies above the codes in
        // use, 0 to 3 and 200 to 201.
        navigator = new FieldNavigator(&window, 300);
        navigator->addArray(0, txtField, FieldNavigator::ArrayKind::Entry);
        navigator->addArray(200, Cmd, FieldNavigator::ArrayKind::Other);
        // Counts its calls and refuses the text "bad". The cast holds for text boxes alone, so the
        // tests mark no other kind of control as changed.
        navigator->setFieldCheck([this](QWidget* control) {
            ++checks;
            return static_cast<QLineEdit*>(control)->text().trimmed() != "bad";
        });
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        txtField[0]->setFocus();
        // Starts with no field marked as changed, so that the checks counted later come from a
        // test's own edits.
        navigator->ClearDataChanged();
    }

    // Goes to whatever has the focus at that moment, so a row of presses follows the focus along.
    // The event is handled before sendEvent returns, and the result can be checked at once. Some
    // widget must have the focus.
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }

    // Sent to the native window rather than to the target, so that Qt finds the widget under the
    // point and moves the focus as for a real mouse. The window must have been shown, or it has no
    // handle. On release the left button is no longer among those held.
    void click(QWidget* target)
    {
        const QPointF at = target->mapTo(&window, target->rect().center());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window.windowHandle(), &event);
        }
    }

    QWidget window;
    std::vector<QLineEdit*> txtField;
    std::vector<QPushButton*> Cmd;
    FieldNavigator* navigator = nullptr;
    int checks = 0;
};

TEST_F(Navigation, EnterAndDownGoForwardUpGoesBack)
{
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), txtField[1]);
    // The text is " v1 " and its trimmed form has 2 characters, so the first 2 of the untrimmed
    // text are selected.
    EXPECT_EQ(txtField[1]->selectedText(), " v"); // as long as the trimmed text, from the start
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), txtField[2]);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);
    press(Qt::Key_Up); // HelpContextID -1
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);
    // With Shift held, Enter does not move on.
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);
}

TEST_F(Navigation, EnterInTheLastControlMovesNowhere)
{
    Cmd[1]->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Cmd[1]);
}

TEST_F(Navigation, HiddenAndDisabledControlsArePassedOver)
{
    txtField[1]->setEnabled(false);
    txtField[2]->hide();
    // The walk goes on through the neighbours of the controls it passes over: 0 to 1 (disabled),
    // to 2 (hidden), to 3. Up comes back the same way.
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), txtField[3]);
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);

    // In single step the disabled neighbour is not passed over, so the focus stays.
    navigator->setSingleStep(true);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);
}

TEST_F(Navigation, AChainOfDisabledControlsThatLoopsEnds)
{
    txtField[1]->setEnabled(false);
    txtField[2]->setEnabled(false);
    // Box 2 now names box 1 as its next, so the walk would circle between two disabled boxes for
    // good. It has to notice this and leave the focus where it was.
    setWhatsThisHelpID(txtField[2], 1);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);
}

TEST_F(Navigation, CodesOutsideTheArrays)
{
    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope(dialogs);
    EXPECT_EQ(navigator->GetControlByCode(NoNeighbour).control, nullptr);
    // The first array has four boxes, codes 0 to 3, so 7 belongs to none.
    EXPECT_EQ(navigator->GetControlByCode(7).control, nullptr);   // past the array's end
    EXPECT_EQ(navigator->GetControlByCode(150).control, nullptr); // a gap below the message code
    EXPECT_TRUE(dialogs.messages().empty());
    // Queued after the silent lookups, as the next one is the first to show a message.
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_EQ(navigator->GetControlByCode(300).control, nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "不存在该控件种类!");
    EXPECT_EQ(dialogs.messages()[0].icon, wy::ui::MsgIcon::None);
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);
}

TEST_F(Navigation, AChangedFieldIsCheckedBeforeTheFocusLeaves)
{
    // A text set by the program marks the field as changed, just as typing would.
    txtField[0]->setText("bad");
    EXPECT_TRUE(DataChanged(txtField[0]));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);
    EXPECT_EQ(checks, 1);
    // A refused check leaves the mark, so the next attempt to leave is checked again.
    EXPECT_TRUE(DataChanged(txtField[0]));

    // Tab and a click on a button are refused as well; the button is not pressed.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), txtField[0]);
    int clicked = 0;
    QObject::connect(Cmd[0], &QPushButton::clicked, [&clicked] { ++clicked; });
    click(Cmd[0]);
    EXPECT_EQ(clicked, 0);
    // One check each for Enter, Tab and the click.
    EXPECT_EQ(checks, 3);

    txtField[0]->setText("good");
    txtField[2]->setText("also changed");
    click(Cmd[0]);
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(DataChanged(txtField[0]));
    // Passing the check of the box being left clears the other changed box's mark too, although
    // the count rises by just one.
    EXPECT_FALSE(DataChanged(txtField[2]));
    EXPECT_EQ(checks, 4);

    // An unchanged field is not checked again.
    txtField[0]->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), txtField[1]);
    EXPECT_EQ(checks, 4);
}

TEST_F(Navigation, TextIsLeftUnselectedWhenTheWindowAsks)
{
    // Moving the focus selects text unless this is turned off, as the first test shows.
    navigator->setSelectsText(false);
    txtField[1]->setCursorPosition(2);
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), txtField[1]);
    EXPECT_FALSE(txtField[1]->hasSelectedText());
}

// A pick-only list steps through its items with Up and Down, as a list does,
// and with Left and Right, each step a pick (as the area list refills its
// buildings on a pick), and Enter moves on from it; an editable list keeps
// Left and Right for its text, and Up and Down move on from it.
TEST(NavigationLists, UpDownLeftAndRightStepAPickOnlyList)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit;
    QComboBox* lists[] = {new QComboBox, new QComboBox};
    lists[1]->setEditable(true);
    layout->addWidget(name);
    for (QComboBox* list : lists) {
        list->addItems({u"01|普通住宅"_s, u"02|商铺"_s, u"03|办公"_s});
        // Filling an empty combo box selects its first item. Back at -1, the first step lands on
        // item 0.
        list->setCurrentIndex(-1);
        layout->addWidget(list);
    }
    // The line edit has code 0 and the lists 500 and 501, so the chain is 0, 500, 501.
    setWhatsThisHelpID(name, 500);
    setHelpContextID(lists[0], 0);
    setWhatsThisHelpID(lists[0], 501);
    setHelpContextID(lists[1], 500);
    auto* navigator = new FieldNavigator(&window, 600);
    navigator->addArray(0, std::vector<QWidget*>{name}, FieldNavigator::ArrayKind::Entry);
    navigator->addArray(500, lists, FieldNavigator::ArrayKind::Entry);
    std::vector<int> picks;
    // Qt sends activated for a user's pick and not for a plain setCurrentIndex, so this records
    // whether a step counts as a pick.
    QObject::connect(lists[0], &QComboBox::activated, &window, [&](int index) { picks.push_back(index); });
    window.show();
    QApplication::processEvents();
    const auto press = [](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };

    lists[0]->setFocus();
    // From -1 the four Rights give 0, 1, 2 and no step, and Left goes back to 1.
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left})
        press(key);
    EXPECT_EQ(lists[0]->currentIndex(), 1);
    EXPECT_EQ(picks, (std::vector<int>{0, 1, 2, 1})) << "a step past the last item picks nothing";
    EXPECT_EQ(QApplication::focusWidget(), lists[0]);
    // From 1, Down picks 2, the second Down has nowhere to go, and Up picks 1 again.
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        press(key);
    EXPECT_EQ(QApplication::focusWidget(), lists[0]) << "Up and Down choose, they do not move on";
    EXPECT_EQ(lists[0]->currentIndex(), 1);
    EXPECT_EQ(picks, (std::vector<int>{0, 1, 2, 1, 2, 1}));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), lists[1]) << "Enter moves on";
    EXPECT_EQ(lists[0]->currentIndex(), 1);
    // The cursor stands after both characters, so Left moves it to 1 and picks no item.
    lists[1]->setEditText(u"04"_s);
    press(Qt::Key_Left);
    EXPECT_EQ(lists[1]->currentIndex(), -1);
    EXPECT_EQ(lists[1]->lineEdit()->cursorPosition(), 1);
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), lists[0]) << "Up moves back from an editable list";
}

} // namespace
