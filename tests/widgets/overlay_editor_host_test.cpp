/*
 * Drives an editor widget laid over one grid cell and checks where it lies, what ends an edit and
 * which signal reports it. The fixture puts a grid and an outside text box in one window, so that
 * an edit can end by a key, by the focus moving away, by a second edit or by a scroll. Signal
 * spies count commits and cancels across the steps of a test, so a count also shows that the steps
 * before it sent nothing extra. The last test builds its own heap-allocated grid, because it
 * deletes the grid in the middle of an edit.
 */
#include "widgets/overlay_editor_host.h"

#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::widgets;

namespace {

class OverlayEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setCols(3);
        // Far more rows than a view 200 pixels high can show, so the vertical bar has room for the
        // scrolls below.
        grid.setRows(60);
        view.setModel(&grid);
        view.resize(300, 200);
        outside.setParent(&window);
        view.setParent(&window);
        window.resize(300, 260);
        // Below the view, which ends at 200, and inside the window's 260.
        outside.move(0, 220);
        window.show();
        // Focus checks and commits on leaving depend on the window being the active one.
        QApplication::setActiveWindow(&window);
        target = grid.index(2, 1);
    }

    // Declared before the widgets parented to it: members are destroyed in reverse order, so the
    // view and the text box leave the window before it would delete them as its children. The host
    // likewise goes before its view.
    QWidget window;
    FlexGridModel grid;
    GridView view;
    QLineEdit outside;
    QLineEdit editor;
    OverlayEditorHost host{&view};
    QModelIndex target;
};

TEST_F(OverlayEditing, TheEditorLiesOverItsCellAndFollowsTheScroll)
{
    host.edit(&editor, target);
    EXPECT_TRUE(host.isEditing());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.geometry(), view.visualRect(target));
    EXPECT_TRUE(editor.hasFocus());
    view.verticalScrollBar()->setValue(1);
    // The cell's rectangle is read again after the scroll, so an editor left at its old place
    // would fail here.
    EXPECT_EQ(editor.geometry(), view.visualRect(target));
}

TEST_F(OverlayEditing, EnterAndLeavingCommitEscCancels)
{
    QSignalSpy committed(&host, &OverlayEditorHost::committed);
    QSignalSpy cancelled(&host, &OverlayEditorHost::cancelled);

    host.edit(&editor, target);
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(host.isEditing());

    host.edit(&editor, target);
    QTest::keyClick(&editor, Qt::Key_Return);
    // Stops the test when nothing was committed, since first() needs an entry.
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.first().at(0).toModelIndex(), target);

    host.edit(&editor, grid.index(3, 2));
    outside.setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(committed.count(), 2) << "the editor losing the focus commits";
    EXPECT_FALSE(editor.isVisible());

    host.edit(&editor, target);
    host.edit(&editor, grid.index(4, 0));
    // The running total is Return, the lost focus, and now the edit replaced by another.
    EXPECT_EQ(committed.count(), 3) << "a new edit commits the running one";
    EXPECT_EQ(host.target(), grid.index(4, 0));
}

// A locked text box takes no typing, and what it leaves does not reach the
// grid behind it: its search by first letters would move to the next cell
// beginning with the digit, where the rest of a number would be typed.
TEST_F(OverlayEditing, TypingIntoALockedEditorLeavesTheGridWhereItIs)
{
    grid.setText(2, 1, u"2026"_s);
    grid.setText(3, 1, u"2044"_s);
    view.setCurrentIndex(target);
    editor.setReadOnly(true);
    host.edit(&editor, target);
    QTest::keyClicks(&editor, u"20"_s);
    EXPECT_EQ(view.currentIndex(), target);
    EXPECT_TRUE(host.isEditing());
    // The cell holds 2026, yet the editor stays empty: opening the edit copies no cell text into
    // it.
    EXPECT_EQ(editor.text(), QString());

    editor.setReadOnly(false);
    QTest::keyClicks(&editor, u"20"_s);
    EXPECT_EQ(editor.text(), u"20"_s) << "an open editor takes what is typed";
}

TEST_F(OverlayEditing, TheEditorsOwnDropDownDoesNotEndTheEdit)
{
    QSignalSpy committed(&host, &OverlayEditorHost::committed);
    QComboBox list;
    list.setEditable(true);
    list.addItems({u"甲"_s, u"乙"_s});
    host.edit(&list, target);
    list.showPopup();
    list.view()->setFocus(Qt::OtherFocusReason); // as the first opening does
    EXPECT_TRUE(host.isEditing());
    EXPECT_TRUE(list.isVisible());
    list.hidePopup();
    list.setFocus(Qt::PopupFocusReason);
    outside.setFocus(Qt::MouseFocusReason);
    // A count of exactly one also shows that the focus moving into the list and back committed
    // nothing.
    EXPECT_EQ(committed.count(), 1) << "leaving the editor still commits";
}

// A window whose default and cancel buttons take Enter and Esc.
class KeysSeen : public QWidget {
public:
    QList<int> keys;

protected:
    // The base handler is not called, so a key that reaches the window is recorded and goes no
    // further.
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

TEST_F(OverlayEditing, AWindowMayKeepEnterAndEscAndCloseTheEditorOnScroll)
{
    KeysSeen dialog;
    view.setParent(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QSignalSpy committed(&host, &OverlayEditorHost::committed);
    host.passEnterAndEsc();
    host.commitOnScroll();

    host.edit(&editor, target);
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_TRUE(host.isEditing()) << "Esc is the window's";
    EXPECT_EQ(dialog.keys, QList<int>{Qt::Key_Escape});

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 1);
    EXPECT_FALSE(host.isEditing());
    EXPECT_FALSE(editor.isVisible());
    ASSERT_EQ(committed.count(), 1) << "a scroll writes the editor back";
    EXPECT_EQ(committed.first().at(0).toModelIndex(), target);
    // The dialog deletes its remaining children when it goes out of scope, and the view is a
    // fixture member, not a heap object.
    view.setParent(&window); // the fixture's
}

// A grid that ends while its cell is being edited ends its host first: the
// edit is neither committed into the ending window nor read from a view that
// is half gone.
TEST(OverlayEditingEnd, AViewEndingDuringAnEditTakesItsHostAlong)
{
    QWidget window;
    FlexGridModel grid;
    grid.setCols(3);
    grid.setRows(5);
    auto* view = new GridView(&window);
    view->setModel(&grid);
    auto* editor = new QLineEdit(&window);
    const QPointer<OverlayEditorHost> host = new OverlayEditorHost(view);
    int ended = 0;
    // Both signals raise the same counter, so zero at the end rules out a commit as well as a
    // cancel.
    QObject::connect(host, &OverlayEditorHost::committed, &window, [&ended] { ++ended; });
    QObject::connect(host, &OverlayEditorHost::cancelled, &window, [&ended] { ++ended; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
    host->edit(editor, grid.index(1, 1));
    ASSERT_TRUE(editor->hasFocus());
    delete view;
    // The pointer clears itself when its object is destroyed, which shows the host went with the
    // view.
    EXPECT_TRUE(host.isNull());
    EXPECT_EQ(ended, 0);
}

} // namespace
