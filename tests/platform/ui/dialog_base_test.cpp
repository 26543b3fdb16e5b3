#include "platform/ui/dialog_base.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::ui {
namespace {

// A dialog like the program's: buttons that are not the default one.
class EnterDialog : public testing::Test {
protected:
    void SetUp() override
    {
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(push), static_cast<QAbstractButton*>(tool),
                                        static_cast<QAbstractButton*>(check)})
            QObject::connect(button, &QAbstractButton::clicked, [this, button] { pressed.push_back(button); });
        push->setAutoDefault(false);
        tool->setFocusPolicy(Qt::StrongFocus);
        tool->move(0, 40);
        check->move(0, 80);
        box->move(0, 120);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 60000));
    }

    DialogBase dialog;
    QPushButton* push = new QPushButton(u"确定"_s, &dialog);
    QToolButton* tool = new QToolButton(&dialog);
    QCheckBox* check = new QCheckBox(&dialog);
    QLineEdit* box = new QLineEdit(&dialog);
    std::vector<QAbstractButton*> pressed;
};

TEST_F(EnterDialog, EnterPressesTheFocusedButtonOnly)
{
    const struct {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool presses;
    } cases[] = {
        {push, Qt::Key_Return, Qt::NoModifier, true},   {push, Qt::Key_Enter, Qt::KeypadModifier, true},
        {tool, Qt::Key_Return, Qt::NoModifier, true},   {push, Qt::Key_Return, Qt::ControlModifier, false},
        {check, Qt::Key_Return, Qt::NoModifier, false}, {box, Qt::Key_Return, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        pressed.clear();
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key, c.modifiers);
        EXPECT_EQ(pressed.size(), c.presses ? 1u : 0u) << c.focus->metaObject()->className() << " " << c.key;
        EXPECT_TRUE(dialog.isVisible());
    }
}

// A field walk that moves the focus from a key's handler, as the data-entry
// dialogs do with Enter: it filters the application's keys from the dialog's
// construction on and takes the key. The focus it reaches gets its frame as
// after Tab.
TEST(KeyFocusFrame, AFocusMovedByAKeyIsDrawnWithItsFrame)
{
    DialogBase dialog;
    auto* box = new QLineEdit(&dialog);
    auto* push = new QPushButton(u"确定"_s, &dialog);
    push->move(0, 40);
    struct Walk : QObject {
        QWidget *from = nullptr, *to = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched != from || event->type() != QEvent::KeyPress
                || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Return)
                return false;
            to->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } walk;
    walk.from = box;
    walk.to = push;
    qApp->installEventFilter(&walk);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 60000));

    box->setFocus(Qt::OtherFocusReason); // a focus set without a key leaves the window unmarked
    push->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_KeyboardFocusChange));
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), push);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_KeyboardFocusChange));
    QStyleOptionButton option;
    option.initFrom(push);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
}

TEST(FixedDialog, OffersNoMinimiseOrMaximise)
{
    const struct {
        Qt::WindowFlags flags;
        bool fixed, customized;
    } cases[] = {
        {Qt::Dialog, true, true},
        {Qt::Dialog | Qt::WindowMinMaxButtonsHint, true, true},
        {Qt::Tool, true, true},
        // A dialog that chose its own decorations keeps them; a resizable one too.
        {Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, true, false},
        {Qt::Dialog | Qt::WindowMaximizeButtonHint, false, false},
    };
    for (const auto& c : cases) {
        DialogBase dialog;
        dialog.setWindowFlags(c.flags);
        if (c.fixed)
            dialog.setFixedSize(200, 100);
        const Qt::WindowFlags before = dialog.windowFlags();
        dialog.show();
        const Qt::WindowFlags shown = dialog.windowFlags();
        if (!c.customized) {
            EXPECT_EQ(shown, before) << c.flags.toInt();
            continue;
        }
        EXPECT_EQ(shown & Qt::WindowType_Mask, c.flags & Qt::WindowType_Mask);
        EXPECT_EQ(shown & (Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
                  Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
            << c.flags.toInt();
        EXPECT_FALSE(shown & Qt::WindowMinMaxButtonsHint) << c.flags.toInt();
    }
}

// QDialog's destructor hides the dialog and takes the focus from the field
// being edited, after the window's own part has ended: none of the window's
// slots may hear of it, while its fields and children still go as usual.
TEST(DialogEnd, NoSlotOfTheWindowRunsFromQtsDestructors)
{
    struct Window : DialogBase {
        explicit Window(int& heard)
        {
            connect(box, &QLineEdit::editingFinished, this, [&heard] { ++heard; });
            connect(qApp, &QApplication::focusChanged, this, [&heard] { ++heard; });
        }
        QLineEdit* box = new QLineEdit(this);
    };
    int heard = 0;
    auto* window = new Window(heard);
    const QPointer<QLineEdit> box = window->box;
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 60000));
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(box, u"2026-02-30"_s);
    ASSERT_TRUE(box->hasFocus());
    heard = 0;
    delete window;
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(box.isNull());
}

} // namespace
} // namespace wy::ui
