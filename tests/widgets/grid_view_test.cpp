/*
 * Runs a real GridView over two kinds of model: a RecordsetTableModel on 200 rows of an in-memory
 * database, and a FlexGridModel filled by hand. Sizes go in as twips and are compared as pixels,
 * through the scale of the view itself. Some recordset tests requery and look at the view again,
 * to see that the top row and dragged widths last through a refresh. RedrawGuard brackets groups
 * of changes, and their effect on the layout is read after it has gone.
 */
#include "widgets/grid_view.h"

#include "platform/db/connection.h"
#include "platform/ui/twips.h"
#include "support/written_test_plant.h"
#include "widgets/flex_grid_model.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::widgets;

namespace {

class GridOverRecords : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can count on n
    // being 1 to 200 in row order: row r holds n = r + 1.
    void SetUp() override
    {
        ASSERT_FALSE(conn.openInMemory().isError());
        ASSERT_FALSE(conn.execute(u"CREATE TABLE t (n LONG, s TEXT(10))").isError());
        ASSERT_FALSE(conn.execute(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                  "WHERE i < 200) INSERT INTO t SELECT i, 'r' || i FROM c")
                         .isError());
        ASSERT_FALSE(rs.open(u"SELECT n, s FROM t ORDER BY n", conn).isError());
        std::vector<wy::lists::GridColumn> columns(2);
        columns[0].widthTwips = 1500;
        // Width 0 means hidden, so column 1 starts out of sight.
        columns[1].widthTwips = 0;
        model.setColumns(columns);
        model.setRecordset(&rs);
        view.setModel(&model);
        view.setMinimumRowHeightTwips(300);
        view.resize(400, 300);
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
    }

    // Members are destroyed in reverse order: the view goes before the model it shows, the model
    // before its recordset, and the recordset before its connection. Keep the declarations in this
    // order.
    wy::db::Connection conn{wy::db::nativeSqlite()};
    wy::db::Recordset rs;
    RecordsetTableModel model;
    GridView view;
};

TEST_F(GridOverRecords, WidthsInTwipsAndHiddenColumnsComeFromTheColumns)
{
    const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(&view);
    EXPECT_EQ(view.columnWidth(0), scale.toPixels(1500));
    EXPECT_TRUE(view.isColumnHidden(1));
    EXPECT_EQ(view.columnWidthTwips(1), 0);
    view.setColumnWidthTwips(1, 750);
    EXPECT_FALSE(view.isColumnHidden(1));
    EXPECT_EQ(view.columnWidth(1), scale.toPixels(750));
    EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), scale.toPixels(300));
}

// Fitting a column to its values looks at a screenful of rows from the top:
// a long value far down the list does not widen it, one in view does.
TEST_F(GridOverRecords, ColumnsFitTheValuesOfTheRowsInViewOnly)
{
    // Taken before the changes, as the width to compare with. Column 1 is hidden here, and its
    // values are measured all the same.
    const int shown = view.shownValuesWidth(1);
    const auto lengthen = [&](int n) {
        ASSERT_FALSE(
            conn.execute(wy::db::Sql::asWritten(u"UPDATE t SET s = 'a value much longer than any other' WHERE n = "_s
                                                    + QString::number(n),
                                                wy::db::Sql::Written::TestPlant{}))
                .isError());
        ASSERT_FALSE(rs.requery().isError());
    };
    // n = 150 is row 149, far below a view 300 pixels high, and must not count; n = 2 is row 1,
    // near the top, and must.
    lengthen(150);
    EXPECT_EQ(view.shownValuesWidth(1), shown);
    lengthen(2);
    EXPECT_GT(view.shownValuesWidth(1), shown);
}

// The register's refresh sets the recordset again, the lists' refresh sets
// the columns again: neither undoes a width the operator dragged.
TEST_F(GridOverRecords, AWidthTheOperatorGaveLastsThroughRefreshes)
{
    const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(&view);
    std::vector<wy::lists::GridColumn> columns(2);
    columns[0].caption = u"编号"_s;
    columns[0].widthTwips = 3000;
    columns[1].widthTwips = 0;
    model.setColumns(columns);
    EXPECT_EQ(view.columnWidth(0), scale.toPixels(3000)) << "the program's widths are not the operator's";

    // Resizing the section through the header is what a drag does, and makes the width the
    // operator's. The 3000 twips before it came through the model and do not count as a drag.
    view.horizontalHeader()->resizeSection(0, 171);
    ASSERT_FALSE(rs.requery().isError());
    model.setRecordset(&rs);
    EXPECT_EQ(view.columnWidth(0), 171);
    model.setColumns(columns);
    EXPECT_EQ(view.columnWidth(0), 171);
    EXPECT_TRUE(view.isColumnHidden(1));

    columns[0].caption = u"名称"_s; // another column at that place
    // Only the caption differs and the width asked for is still 3000, yet 171 is dropped: a
    // dragged width is kept for the caption, not for the position alone.
    model.setColumns(columns);
    EXPECT_EQ(view.columnWidth(0), scale.toPixels(3000));
}

TEST_F(GridOverRecords, ABoundColumnShowsItsCaptionWholeAndGrowsForItsValues)
{
    ASSERT_FALSE(conn.execute(u"CREATE TABLE p (d TEXT(10), s TEXT(10))").isError());
    ASSERT_FALSE(conn.execute(u"INSERT INTO p VALUES ('2018-01-01', '')").isError());
    wy::db::Recordset dates;
    ASSERT_FALSE(dates.open(u"SELECT d, s FROM p", conn).isError());
    std::vector<wy::lists::GridColumn> columns(2);
    columns[0].widthTwips = 450;
    columns[1].caption = u"物业费单价"_s;
    columns[1].widthTwips = 150;
    model.setColumns(columns);
    model.setRecordset(&dates);
    const int designed = wy::ui::TwipsScale::of(&view).toPixels(450);
    // Say 450 twips make 30 pixels: the date may then widen the column to 30 + 15 = 45 and no
    // further.
    EXPECT_GT(view.columnWidth(0), designed) << "a date needs more";
    EXPECT_LE(view.columnWidth(0), designed + designed / 2) << "by half at most";
    EXPECT_GE(view.columnWidth(1), view.horizontalHeader()->sectionSizeHint(1));
    EXPECT_GT(view.columnWidth(1), wy::ui::TwipsScale::of(&view).toPixels(150));
}

TEST(GridTab, TabLeavesTheGridForTheNextControl)
{
    QWidget window;
    auto* grid = new GridView(&window);
    auto* after = new QPushButton(u"增加"_s, &window);
    after->move(0, 200);
    FlexGridModel model;
    model.setRows(3);
    model.setCols(3);
    grid->setModel(&model);
    window.show();
    QApplication::setActiveWindow(&window);
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(model.index(0, 0));
    // The button was made after the grid and so comes next in the tab order. A table view's own
    // Tab would step from cell (0, 0) to (0, 1) instead.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(grid->currentIndex(), model.index(0, 0));
}

TEST_F(GridOverRecords, TheGridsRowAndTheRecordsetsRowMoveTogether)
{
    // Grid rows count from 0 and n from 1, so row 5 holds 6. The link works both ways: moveLast
    // takes the grid to row 199, and Up then takes the recordset to row 198, where n is 199.
    view.setCurrentRow(5);
    EXPECT_EQ(rs.value(0).toText(), "6");
    ASSERT_FALSE(rs.moveLast().isError());
    EXPECT_EQ(view.currentRow(), 199);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(rs.value(0).toText(), "199");
    EXPECT_TRUE(view.selectionModel()->isRowSelected(198, {})) << "rows are selected whole";
}

TEST_F(GridOverRecords, EnterAndDeleteAreReportedWithTheRow)
{
    QSignalSpy enter(&view, &GridView::enterPressed);
    QSignalSpy del(&view, &GridView::deletePressed);
    view.setCurrentRow(3);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.first().at(0).toInt(), 3);
    ASSERT_EQ(del.count(), 1);
    EXPECT_EQ(del.first().at(0).toInt(), 3);
}

TEST_F(GridOverRecords, TopRowIsKeptAcrossARequery)
{
    view.setTopRow(120);
    EXPECT_EQ(view.topRow(), 120);
    const int top = view.topRow();
    {
        RedrawGuard guard(&view);
        EXPECT_FALSE(view.updatesEnabled());
        ASSERT_FALSE(rs.requery().isError());
        // Put back while updates are still off, so that wherever the requery leaves the scroll
        // position is not painted.
        view.setTopRow(top);
    }
    EXPECT_TRUE(view.updatesEnabled());
    EXPECT_EQ(view.topRow(), 120);
}

TEST_F(GridOverRecords, OneWheelNotchTurnsOnePage)
{
    QScrollBar* bar = view.verticalScrollBar();
    const int before = bar->value();
    QPointF at(10, 10);
    // An angle of -120 is one notch towards the user, which scrolls down; the event goes to the
    // viewport because a scroll area takes its wheel events there.
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(bar->value(), before + bar->pageStep());
}

TEST(GridOverFlexGrid, FixedRowsBecomeTheHeaderAndZeroSizesHide)
{
    FlexGridModel grid;
    GridView view;
    view.setModel(&grid);
    {
        RedrawGuard guard(&view);
        grid.setFormatString(u"工作      |<数量  "_s);
        grid.setFixedRows(1);
        grid.addItem(u"收费员\t2"_s);
        grid.addItem(u"\t"_s);
        grid.addItem(u"合计\t2"_s);
        // Flex rows count the fixed one: 0 is the header, so flex row 2, the blank one, is row 1
        // of the view.
        grid.setRowHeightTwips(2, 0);
        EXPECT_TRUE(grid.redrawSuspended());
    }
    EXPECT_FALSE(grid.redrawSuspended());
    EXPECT_TRUE(view.horizontalHeader()->isVisibleTo(&view));
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "工作      ");
    EXPECT_TRUE(view.isRowHidden(1));
    EXPECT_FALSE(view.isRowHidden(0));
    EXPECT_GT(view.columnWidth(1), 0);
    grid.setColWidthTwips(2, 0); // a column the grid does not have
    grid.setColWidthTwips(1, 0);
    EXPECT_TRUE(view.isColumnHidden(1));
}

// A flex grid keeps its designed widths unless it is asked to widen; then a
// value filled in after the widths were set widens its column, by half at most.
TEST(GridOverFlexGrid, ColumnsWidenForTheirValuesOnlyWhenAsked)
{
    for (const bool widens : {false, true}) {
        FlexGridModel grid;
        GridView view;
        view.setWidensFlexColumns(widens);
        view.setModel(&grid);
        grid.setCols(1);
        grid.setRows(2);
        grid.setFixedRows(1);
        grid.setText(0, 0, u"期间"_s);
        grid.setColWidthTwips(0, 450);
        const int designed = view.columnWidth(0);
        {
            // The value comes after the width was set, and the column is measured only once the
            // guard has gone and redrawing is back on.
            RedrawGuard guard(&view);
            grid.setText(1, 0, u"202612"_s);
        }
        if (widens) {
            EXPECT_GT(view.columnWidth(0), designed);
            EXPECT_LE(view.columnWidth(0), designed + designed / 2);
        } else {
            EXPECT_EQ(view.columnWidth(0), designed);
        }
    }
}

} // namespace
