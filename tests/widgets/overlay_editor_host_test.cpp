#include "widgets/overlay_editor_host.h"

#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace wy::widgets;

namespace {

class OverlayEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setCols(3);
        grid.setRows(60);
        view.setModel(&grid);
        view.resize(300, 200);
        outside.setParent(&window);
        view.setParent(&window);
        window.resize(300, 260);
        outside.move(0, 220);
        window.show();
        QApplication::setActiveWindow(&window);
        target = grid.index(2, 1);
    }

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
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.first().at(0).toModelIndex(), target);

    host.edit(&editor, grid.index(3, 2));
    outside.setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(committed.count(), 2) << "the editor losing the focus commits";
    EXPECT_FALSE(editor.isVisible());

    host.edit(&editor, target);
    host.edit(&editor, grid.index(4, 0));
    EXPECT_EQ(committed.count(), 3) << "a new edit commits the running one";
    EXPECT_EQ(host.target(), grid.index(4, 0));
}

} // namespace
