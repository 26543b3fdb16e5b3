/*
 * Painting a line edit on focus and undoing it afterwards is checked in two ways: by direct calls
 * to FocusColor and UnfocusColor, and through real focus changes once installFocusColours has been
 * called. Colours are read back from the box's palette, so no pixels are compared. The text colour
 * is expected to stay as it was throughout, while the old background returns when the focus
 * leaves.
 */
#include "widgets/focus_colours.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wy::widgets;

namespace {

// The role comes from the widget, because a line edit's background is Base and not Window; the
// Active group is read even while the box is not in an active window.
QColor back(const QWidget& w)
{
    return w.palette().color(QPalette::Active, w.backgroundRole());
}
QColor fore(const QWidget& w)
{
    return w.palette().color(QPalette::Active, w.foregroundRole());
}

TEST(FocusColours, FocusPaintsAndSelectsUnfocusGivesBackTheSavedPair)
{
    QLineEdit box;
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, Qt::yellow);
    palette.setColor(QPalette::Text, Qt::darkRed);
    box.setPalette(palette);
    box.setText("  ab  ");

    FocusColor(&box);
    EXPECT_EQ(back(box), QColor(155, 187, 230));
    EXPECT_EQ(fore(box), QColor(Qt::darkRed));
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectedText(), "  "); // the length of the trimmed text, from the start

    UnfocusColor(&box);
    EXPECT_EQ(back(box), QColor(Qt::yellow));
    EXPECT_EQ(fore(box), QColor(Qt::darkRed));
}

TEST(FocusColours, LockedBoxIsPaintedButNotSelected)
{
    QLineEdit box;
    box.setReadOnly(true);
    box.setText("abc");
    box.setCursorPosition(1);
    FocusColor(&box);
    EXPECT_FALSE(box.hasSelectedText());
    EXPECT_EQ(back(box), QColor(155, 187, 230));
}

TEST(FocusColours, InstalledBoxesFollowTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit("one");
    auto* second = new QLineEdit("two");
    layout->addWidget(first);
    layout->addWidget(second);
    installFocusColours(first);
    installFocusColours(second);
    // Read before the window opens, while neither box has the focus.
    const QColor plain = back(*first);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(window.isActiveWindow());

    // The field that has the focus when the window opens is coloured too.
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(back(*first), QColor(155, 187, 230));
    EXPECT_EQ(first->selectedText(), "one");
    second->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(back(*first), plain);
    EXPECT_EQ(back(*second), QColor(155, 187, 230));
}

} // namespace
