// A bound list longer than the grid's window of rows: Qt is never given more
// than the window, yet keys, the list's scroll bar, marks and writes reach
// every row, and every row of the window shows the list's row it stands for.
#include "support/numbered_list.h"
#include "support/shown_window.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"
#include "widgets/row_selection.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using namespace wy::widgets;

namespace {

constexpr int ListRows = 5000; // several windows' worth

class WindowedList : public ::testing::Test, public NumberedList {
public:
    void SetUp() override
    {
        open(ListRows);
        wy::showAndPaint(view);
        ASSERT_EQ(model.listRowCount(), ListRows);
    }

    QScrollBar* listBar() const
    {
        // It lies over the view's own bar, in the same place.
        for (QScrollBar* bar : view.verticalScrollBar()->parentWidget()->findChildren<QScrollBar*>())
            if (bar != view.verticalScrollBar())
                return bar;
        return nullptr;
    }

    // Brings the list's row into view and clicks it.
    void clickRow(int row, Qt::KeyboardModifiers modifiers)
    {
        view.setTopRow(row);
        const QModelIndex at = model.indexOfRow(row, 0);
        ASSERT_TRUE(at.isValid());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(at).center());
        QApplication::processEvents();
    }

    // Every row Qt holds shows the list's row it stands for, and no more than a window of them.
    void expectWindowAgrees(const char* where)
    {
        SCOPED_TRACE(where);
        ASSERT_LE(model.rowCount(), RecordsetTableModel::WindowRows);
        ASSERT_EQ(view.verticalHeader()->count(), model.rowCount());
        for (int row = 0; row < model.rowCount(); ++row)
            ASSERT_EQ(model.data(model.index(row, 0)).toString(), model.text(model.windowStart() + row, 0)) << row;
    }
};

TEST_F(WindowedList, PagingByKeysReachesEveryRowAndBack)
{
    expectWindowAgrees("at open");
    view.setFocus();
    int pages = 0;
    for (int last = -1; view.currentRow() < ListRows - 1 && pages <= ListRows; ++pages) {
        QTest::keyClick(&view, Qt::Key_PageDown);
        ASSERT_GT(view.currentRow(), last);
        last = view.currentRow();
        ASSERT_EQ(model.data(view.currentIndex()).toString(), QString::number(last + 1));
        ASSERT_EQ(rs.currentPosition(), last);
        ASSERT_LE(model.rowCount(), RecordsetTableModel::WindowRows);
    }
    EXPECT_EQ(view.currentRow(), ListRows - 1);
    EXPECT_GT(model.windowStart(), 0);
    expectWindowAgrees("at the end");

    // Ctrl+Home and Ctrl+End go to the other end whichever column is current.
    for (const int column : {0, 1}) {
        view.setCurrentIndex(model.index(view.currentIndex().row(), column));
        QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(view.currentRow(), 0);
        EXPECT_EQ(rs.currentPosition(), 0);
        EXPECT_EQ(view.topRow(), 0);
        EXPECT_EQ(model.windowStart(), 0);
        view.setCurrentIndex(model.index(0, column));
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(view.currentRow(), ListRows - 1);
        EXPECT_EQ(rs.value(0).toText(), QString::number(ListRows));
        EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.currentIndex()).center()));
    }
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.currentRow(), ListRows - 2);
    expectWindowAgrees("after Ctrl+End");
}

TEST_F(WindowedList, TheListsBarStandsForEveryRowAndKeepsTheCurrentRow)
{
    QScrollBar* bar = listBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum() + bar->pageStep(), ListRows);
    view.setCurrentRow(10);

    bar->setValue(3000);
    EXPECT_EQ(view.topRow(), 3000);
    EXPECT_EQ(model.data(view.indexAt(QPoint(1, 1))).toString(), u"3001"_s);
    EXPECT_EQ(view.currentRow(), 10) << "the current row is where it was";
    EXPECT_EQ(rs.currentPosition(), 10);
    expectWindowAgrees("in the middle");

    // The wheel turns the view's own bar: the list's bar follows it.
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), view.topRow());
    EXPECT_GT(view.topRow(), 3000);

    // The recordset moving (a find, say) brings its row into view, and the
    // bar shows where, though the window moved under a view that stayed put.
    bar->setValue(3000);
    view.setCurrentRow(3500);
    EXPECT_LE(view.topRow(), 3500);
    EXPECT_GT(view.topRow() + view.visibleRowCount(), 3500);
    EXPECT_EQ(bar->value(), view.topRow());
    ASSERT_FALSE(rs.setBookmark(rs.bookmarkAt(10)).isError());
    bar->setValue(3000);
    ASSERT_FALSE(rs.moveNext().isError());
    EXPECT_EQ(view.currentRow(), 11);
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(model.data(view.currentIndex()).toString(), u"12"_s);
    ASSERT_FALSE(rs.movePrevious().isError());
    bar->setValue(3000);

    // A key moves on from the current row, which comes back into view.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentRow(), 11);
    EXPECT_EQ(model.data(view.currentIndex()).toString(), u"12"_s);
    EXPECT_LT(view.topRow(), 12);
    EXPECT_EQ(bar->value(), view.topRow());
}

TEST_F(WindowedList, ColumnWidthsStayAsTheWindowMoves)
{
    view.setColumnWidth(1, 123);
    view.setTopRow(4000);
    view.setTopRow(100);
    EXPECT_EQ(view.columnWidth(1), 123);
}

TEST_F(WindowedList, ATotalsRowFollowsTheLastRowFarDown)
{
    model.setTrailingRows({TrailingRow{{u"合计"_s}, {}, {}}});
    EXPECT_EQ(model.listRowCount(), ListRows + 1);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(model.text(ListRows, 0), u"合计"_s);
    expectWindowAgrees("with a totals row");
}

// Once a frame is out, the grid reads the screens above and below the one
// shown, so that the next page up or down waits for no read: a row there is
// as it was then, while a row further on is read when it is shown.
TEST_F(WindowedList, AfterAFrameTheScreensBesideTheOneShownAreRead)
{
    // The screen (and the part of a row below it) ends where a page of rows
    // the list reads at a time ends: the next screen is read by nothing else.
    const int page = view.visibleRowCount();
    ASSERT_GT(page, 0);
    view.setTopRow(2047 - page);
    view.repaint();
    QApplication::processEvents();

    wy::db::Connection other;
    ASSERT_FALSE(other.openFile(dir.filePath(u"numbered.ZQ"_s)).isError());
    other.setBusyTimeout(0); // a statement left stepping would fail this write at once
    ASSERT_FALSE(other.execute(u"UPDATE t SET s = 'new' WHERE n IN (2049, 2301)").isError());
    EXPECT_EQ(model.text(2048, 1), u"r2049"_s) << "read ahead, before the write";
    EXPECT_EQ(model.text(2300, 1), u"new"_s) << "further on: read when shown";
}

TEST_F(WindowedList, MarksOutOfTheWindowStayAndCtrlAMarksEveryRow)
{
    RowSelection selection(&view, &model);
    clickRow(2, Qt::NoModifier);
    clickRow(4000, Qt::ControlModifier);
    view.setTopRow(2500);
    view.setTopRow(0);
    ASSERT_EQ(selection.count(), 2);
    EXPECT_TRUE(selection.isSelected(model.bookmarkAt(2)));
    EXPECT_TRUE(selection.isSelected(model.bookmarkAt(4000)));
    EXPECT_TRUE(view.selectionModel()->isRowSelected(2, {})) << "the marks in the window are shown";

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection.count(), ListRows);
}

// A range marked with Shift reaches rows the window does not hold: paged
// down to, or clicked a window away.
TEST_F(WindowedList, AShiftRangeMarksEveryRowBetween)
{
    RowSelection selection(&view, &model);
    view.setFocus();
    const auto markedRows = [&] {
        std::vector<int> rows;
        for (const auto& run : rs.positionsOf(selection.marks()))
            for (long long row = run.begin; row < run.end; ++row)
                rows.push_back(int(row));
        return rows;
    };

    // Shift+Page Down, a window's length and more.
    clickRow(10, Qt::NoModifier);
    while (view.currentRow() < 2 * RecordsetTableModel::WindowRows)
        QTest::keyClick(&view, Qt::Key_PageDown, Qt::ShiftModifier);
    QApplication::processEvents();
    const int last = view.currentRow();
    ASSERT_EQ(selection.count(), last - 10 + 1);
    EXPECT_EQ(markedRows().front(), 10);
    EXPECT_EQ(markedRows().back(), last);
    EXPECT_GT(model.windowStart(), 10);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(model.indexOfRow(last - 1, 0).row(), {}))
        << "the rows in the window show marked";

    clickRow(3, Qt::NoModifier);
    ASSERT_EQ(selection.count(), 1);
    clickRow(3005, Qt::ShiftModifier);
    ASSERT_EQ(selection.count(), 3003);
    EXPECT_EQ(markedRows().front(), 3);
    EXPECT_EQ(markedRows().back(), 3005);
    clickRow(4000, Qt::ControlModifier);
    EXPECT_EQ(selection.count(), 3004);
    EXPECT_EQ(markedRows().back(), 4000);
}

} // namespace
