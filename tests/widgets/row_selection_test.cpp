/*
 * Checks RowSelection, which holds the marked rows as bookmarks of the recordset and keeps the
 * grid's selection in step with them, whichever side changes. The first fixture uses five rows for
 * the basic rules: order, duplicates, requery and a guard that refuses. The second uses a long
 * list of which the grid holds only a window, so marks must outlast paints and paging. Helpers
 * turn bookmarks and grid indexes into row numbers of the whole list, so that both sides can be
 * compared.
 */
#include "widgets/row_selection.h"

#include "platform/db/connection.h"
#include "support/numbered_list.h"
#include "support/shown_window.h"
#include "support/written_test_plant.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

using namespace wy::widgets;

namespace {

class RowSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(conn.openInMemory().isError());
        ASSERT_FALSE(conn.execute(u"CREATE TABLE 楼座 (楼号 TEXT(4), 区号 TEXT(4), 名称 TEXT(20), "
                                  "面积 CURRENCY, 日期 DATETIME)")
                         .isError());
        for (int k = 1; k <= 5; ++k)
            ASSERT_FALSE(
                conn.execute(wy::db::Sql::asWritten(u"INSERT INTO 楼座 VALUES ('%1', '1', '甲', 1, NULL)"_s.arg(k),
                                                    wy::db::Sql::Written::TestPlant{}))
                    .isError());
        ASSERT_FALSE(rs.open(u"SELECT 楼号 FROM 楼座 ORDER BY 楼号", conn).isError());
        model.setColumns(std::vector<wy::lists::GridColumn>(1));
        model.setRecordset(&rs);
        view.setModel(&model);
        // Built last, because setModel gives the view a new selection model, and the selection has
        // to work with that one.
        selection = std::make_unique<RowSelection>(&view, &model);
    }
    void clickRows(std::initializer_list<int> rows)
    {
        // All rows go into one selection and one select call, so the grid reports a single change;
        // the test counting changed signals relies on it. ClearAndSelect drops what was selected
        // before.
        QItemSelection picked;
        for (int row : rows)
            picked.select(model.index(row, 0), model.index(row, 0));
        view.selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    std::vector<int> rowsOf(const wy::db::BookmarkSet& marks)
    {
        std::vector<int> rows;
        // Positions come as runs whose end is not included: rows 1 and 3 are the runs 1 to 2 and 3
        // to 4.
        for (const auto& run : rs.positionsOf(marks))
            for (long long row = run.begin; row < run.end; ++row)
                rows.push_back(int(row));
        return rows;
    }

    wy::db::Connection conn{wy::db::nativeSqlite()};
    wy::db::Recordset rs;
    RecordsetTableModel model;
    GridView view;
    // Declared last and so destroyed first, while the view and model it was given still exist.
    std::unique_ptr<RowSelection> selection;
};

TEST_F(RowSelectionTest, MarkedRowsAreBookmarksInRowOrder)
{
    QSignalSpy changed(selection.get(), &RowSelection::changed);
    clickRows({3, 1});
    EXPECT_EQ(rowsOf(selection->marks()), (std::vector<int>{1, 3}));
    EXPECT_TRUE(selection->isSelected(model.bookmarkAt(3)));
    EXPECT_FALSE(selection->isSelected(model.bookmarkAt(2)));
    EXPECT_EQ(changed.count(), 1);
    // Given out of order and with row 4 twice, the set still holds each row once, in row order: 0
    // and 4.
    ASSERT_TRUE(
        selection->select(wy::db::BookmarkSet::of({model.bookmarkAt(4), model.bookmarkAt(0), model.bookmarkAt(4)})));
    EXPECT_EQ(rowsOf(selection->marks()), (std::vector<int>{0, 4}));
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 2) << "the grid shows the marks";
    ASSERT_FALSE(rs.requery().isError());
    EXPECT_EQ(selection->count(), 0) << "a requery's rows are new rows";
}

TEST_F(RowSelectionTest, ARefusedChangeLeavesTheMarksAndTheGridAsTheyWere)
{
    clickRows({2});
    wy::db::BookmarkSet asked;
    // The guard is set after row 2 is marked, so that mark goes in unasked. It receives the whole
    // set the marks would become, here rows 0 and 1, and false refuses it.
    selection->setGuard([&](const wy::db::BookmarkSet& next) {
        asked = next;
        return false;
    });
    clickRows({0, 1});
    EXPECT_EQ(rowsOf(asked), (std::vector<int>{0, 1}));
    EXPECT_EQ(rowsOf(selection->marks()), (std::vector<int>{2}));
    // The click had already changed the grid's own selection, so a refusal must also put row 2
    // back there.
    const auto shown = view.selectionModel()->selectedRows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().row(), 2);
    // Clearing asks the guard too, and returns false when refused.
    EXPECT_FALSE(selection->clear());
    EXPECT_EQ(selection->count(), 1);
}

// A long list read by page: the grid holds a window of its rows, shows the
// first screens before the list is counted and inserts the rest after its
// first paint.
class LongListSelectionTest : public ::testing::Test, protected NumberedList {
protected:
    static constexpr int Rows = 3000;
    void SetUp() override
    {
        open(Rows);
        view.resize(300, 400);
        selection = std::make_unique<RowSelection>(&view, &model);
    }
    std::set<int> marked() const
    {
        // Read through the recordset, so marked rows count wherever the grid's window stands.
        std::set<int> rows;
        for (const auto& run : rs.positionsOf(selection->marks()))
            for (long long row = run.begin; row < run.end; ++row)
                rows.insert(int(row));
        return rows;
    }
    // The rows the grid shows marked, as rows of the whole list.
    std::set<int> shownMarked() const
    {
        std::set<int> rows;
        // The selection model knows only rows within the window; rowOfIndex turns them into rows
        // of the list.
        for (const QModelIndex& index : view.selectionModel()->selectedRows())
            rows.insert(model.rowOfIndex(index));
        return rows;
    }
    // The rows of these in the grid's window.
    std::set<int> inWindow(const std::set<int>& rows) const
    {
        std::set<int> shown;
        // The window covers windowStart up to, but not including, windowStart + rowCount; marks
        // outside it cannot be shown by the grid.
        for (const int row : rows)
            if (row >= model.windowStart() && row < model.windowStart() + model.rowCount())
                shown.insert(row);
        return shown;
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view, Qt::Key(key), modifiers);
        // Paints at once, then runs the events queued by the key and the paint, so the checks see
        // the window settled.
        view.repaint();
        QApplication::processEvents();
    }

    std::unique_ptr<RowSelection> selection;
};

TEST_F(LongListSelectionTest, MarksBeyondTheFirstScreensAndAtTheEndLastThroughPaintsAndPaging)
{
    // Both ends are included: 0 to 2 marks three rows.
    ASSERT_TRUE(selection->select(rs.bookmarksBetween(0, 2)));
    wy::db::BookmarkSet marks = selection->marks();
    marks |= rs.bookmarksBetween(257, 262); // beyond the keys read at open
    marks |= rs.bookmarksBetween(1500, 1500);
    ASSERT_TRUE(selection->select(marks));
    std::set<int> expected = {0, 1, 2, 257, 258, 259, 260, 261, 262, 1500};
    ASSERT_EQ(marked(), expected);

    wy::showAndPaint(view); // the first paint: the rest of the rows come in
    ASSERT_EQ(model.recordCount(), Rows);
    EXPECT_EQ(marked(), expected);
    EXPECT_EQ(shownMarked(), inWindow(expected)) << "rows that came after the first paint show their marks";
    // Row 1500 is the one left out. This proves the window is smaller than the list, and that the
    // comparison above does not cover every mark.
    EXPECT_EQ(inWindow(expected).size(), expected.size() - 1);

    // Moving the window takes the marked first rows out of the grid. Their marks must stay, though
    // the grid can no longer select them.
    key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_GT(model.windowStart(), 0) << "the window moved to the end";
    EXPECT_EQ(marked(), expected);
    EXPECT_EQ(shownMarked(), inWindow(expected));
    // select replaces the whole set, so new rows are added to a copy of the present marks.
    marks = selection->marks();
    marks |= rs.bookmarksBetween(Rows - 3, Rows - 1);
    ASSERT_TRUE(selection->select(marks));
    expected.insert({Rows - 3, Rows - 2, Rows - 1});
    view.repaint();
    QApplication::processEvents();
    EXPECT_EQ(marked(), expected);
    for (const int k : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown})
        key(k, Qt::ControlModifier); // the marks stay when the current row moves with Ctrl
    // Back at the top, the grid must select the early marked rows again from the bookmarks.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(marked(), expected);
    EXPECT_EQ(shownMarked(), inWindow(expected));
    // Counts rows, not runs, inside the window or not: 10 marks and the last 3 rows make 13.
    EXPECT_EQ(selection->count(), (long long)expected.size());
}

} // namespace
