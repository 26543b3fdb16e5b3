#include "widgets/row_selection.h"

#include "platform/db/connection.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace wy::widgets;

namespace {

class RowSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(conn.openInMemory().isError());
        ASSERT_FALSE(conn.execute(QStringLiteral("CREATE TABLE 楼座 (楼号 TEXT(4), 区号 TEXT(4), 名称 TEXT(20), "
                                                 "面积 CURRENCY, 日期 DATETIME)"))
                         .isError());
        for (int k = 1; k <= 5; ++k)
            ASSERT_FALSE(
                conn.execute(QStringLiteral("INSERT INTO 楼座 VALUES ('%1', '1', '甲', 1, NULL)").arg(k)).isError());
        ASSERT_FALSE(rs.open(QStringLiteral("SELECT 楼号 FROM 楼座 ORDER BY 楼号"), conn).isError());
        model.setColumns(std::vector<GridColumn>(1));
        model.setRecordset(&rs);
        view.setModel(&model);
        selection = std::make_unique<RowSelection>(&view, &model);
    }
    void clickRows(std::initializer_list<int> rows)
    {
        QItemSelection picked;
        for (int row : rows)
            picked.select(model.index(row, 0), model.index(row, 0));
        view.selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    std::vector<int> rowsOf(const wy::db::BookmarkSet& marks)
    {
        std::vector<int> rows;
        for (const auto& run : rs.positionsOf(marks))
            for (long long row = run.begin; row < run.end; ++row)
                rows.push_back(int(row));
        return rows;
    }

    wy::db::Connection conn{wy::db::nativeSqlite()};
    wy::db::Recordset rs;
    RecordsetTableModel model;
    GridView view;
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
    selection->setGuard([&](const wy::db::BookmarkSet& next) {
        asked = next;
        return false;
    });
    clickRows({0, 1});
    EXPECT_EQ(rowsOf(asked), (std::vector<int>{0, 1}));
    EXPECT_EQ(rowsOf(selection->marks()), (std::vector<int>{2}));
    const auto shown = view.selectionModel()->selectedRows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().row(), 2);
    EXPECT_FALSE(selection->clear());
    EXPECT_EQ(selection->count(), 1);
}

} // namespace
