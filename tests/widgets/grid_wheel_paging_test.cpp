/*
 * Sends wheel events straight to a table's viewport and reads the vertical scroll bar, to tell
 * paged turns from ordinary scrolling. A single notch with no button held, over a grid that has
 * the focus, moves one page step; the other turns tried here keep the table's own scrolling.
 */
#include "widgets/grid_wheel_paging.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace wy::widgets;

namespace {

class WheelPaging : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setRowCount(500);
        model.setColumnCount(2);
        grid.setModel(&model);
        grid.resize(300, 200);
        installWheelPaging(&grid);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus(Qt::OtherFocusReason);
        bar = grid.verticalScrollBar();
        // Set last: a scroll bar clamps its value to its range, which the view works out from its
        // rows and height.
        bar->setValue(100);
    }

    void turn(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QPointF at(10, 10);
        QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
    }

    QStandardItemModel model;
    QTableView grid;
    QScrollBar* bar = nullptr;
};

TEST_F(WheelPaging, OneNotchTurnsOnePage)
{
    turn(-120);
    EXPECT_EQ(bar->value(), 100 + bar->pageStep());
    turn(120);
    EXPECT_EQ(bar->value(), 100);
}

TEST_F(WheelPaging, OtherTurnsScrollAsTheGridDoes)
{
    const int page = bar->pageStep();
    // Two notches in one event are not two pages: the bar moves down, but by another amount.
    turn(-240);
    EXPECT_GT(bar->value(), 100);
    EXPECT_NE(bar->value(), 100 + 2 * page);
    bar->setValue(100);
    turn(-120, Qt::NoModifier, Qt::LeftButton);
    EXPECT_NE(bar->value(), 100 + page);
    bar->setValue(100);
    grid.clearFocus();
    turn(-120);
    EXPECT_GT(bar->value(), 100);
    EXPECT_NE(bar->value(), 100 + page);
}

} // namespace
