/*
 * Runs RecordsetTableModel over a small in-memory SQLite table and checks what it tells a grid:
 * texts, widths, alignment, filler and trailing rows, row lookup and the current row. The fixture
 * opens the connection, then the recordset on it, then hands the recordset to the model. Tests
 * write rows through the connection and requery, or move the recordset or the model and look at
 * the other, since the two share one current row.
 */
#include "widgets/recordset_table_model.h"

#include "lists/paged_list.h"
#include "platform/db/connection.h"
#include "support/written_test_plant.h"
#include "widgets/grid_roles.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::widgets;
using wy::db::Connection;
using wy::db::Recordset;

namespace {

class RecordsetModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(conn.openInMemory().isError());
        // 区号 is text, so it sorts as 1, 12, 2: the rows come out as 乙, 甲, 丙, not in the order
        // inserted. The row numbers in the tests rest on this.
        for (const char* sql : {"CREATE TABLE 楼座 (楼号 TEXT(4), 区号 TEXT(4), "
                                "名称 TEXT(20), 面积 CURRENCY, 日期 DATETIME)",
                                "INSERT INTO 楼座 VALUES ('3', '12', '甲', 1.5, '2024-01-31')",
                                "INSERT INTO 楼座 VALUES ('23', '1', '乙', NULL, NULL)",
                                "INSERT INTO 楼座 VALUES ('23', '2', '丙', 20, NULL)"})
            ASSERT_FALSE(conn.execute(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}))
                             .isError())
                << sql;
        open();
        model.setRecordset(&rs);
    }

    void open()
    {
        ASSERT_FALSE(rs.open(u"SELECT 楼号, 区号, 名称, 面积, 日期 FROM 楼座 ORDER BY 区号", conn,
                             wy::db::CursorType::Dynamic, wy::db::LockType::Optimistic)
                         .isError());
        // One column for each selected field, in the same order; a column left at its defaults
        // shows its field plainly.
        std::vector<wy::lists::GridColumn> columns(5);
        columns[0].caption = u"楼座号"_s;
        columns[1].alignment = Qt::AlignHCenter;
        columns[3].format = u"0.00"_s;
        columns[3].widthTwips = 900;
        columns[4].hidden = true;
        model.setColumns(columns);
    }

    // Members are destroyed in reverse order, so the model goes before the recordset it points to,
    // and the recordset before its connection.
    Connection conn{wy::db::nativeSqlite()};
    Recordset rs;
    RecordsetTableModel model;
};

TEST_F(RecordsetModel, ShowsFieldsByPositionWithFormatsAndNullAsEmpty)
{
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "楼座号");
    EXPECT_EQ(model.text(0, 0), "23");
    EXPECT_EQ(model.text(0, 1), "1");
    EXPECT_EQ(model.text(1, 3), "1.50");
    EXPECT_EQ(model.text(2, 3), "20.00");
    EXPECT_EQ(model.text(0, 3), "") << "Null shows as an empty cell";
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, SizeTwipsRole).toInt(), 900);
    // A hidden column still counts in columnCount and keeps its position; it only reports a width
    // of 0.
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, SizeTwipsRole).toInt(), 0);
    const auto alignment = model.data(model.index(2, 3), Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(alignment & Qt::AlignRight) << "numbers lean right without an alignment of their own";
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter)
        << "a column centred across is centred down as well";
}

TEST_F(RecordsetModel, FillerRowsAreNoRecords)
{
    // The minimum is a total, not an addition: 3 records and 7 filler rows make 10. Rows 3 to 9
    // then have no record behind them.
    model.setMinimumRows(10);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.recordCount(), 3);
    EXPECT_FALSE(model.isRecordRow(3));
    EXPECT_FALSE(model.flags(model.index(5, 0)) & Qt::ItemIsSelectable);
    EXPECT_EQ(model.text(5, 0), "");
    model.setMinimumRows(0);
    EXPECT_EQ(model.rowCount(), 3);
}

// A report closes its records with a separator and a coloured totals row,
// which stay below the records when these are read again or grow.
TEST_F(RecordsetModel, TrailingRowsFollowTheRecordsWithTheirOwnTextsAndColours)
{
    const QColor blue(219, 223, 253);
    // Two rows: an empty separator, then totals with texts for columns 0 and 3, a colour, and an
    // alignment for column 0. After 3 records they stand at rows 3 and 4.
    model.setTrailingRows({{}, {{u"合计"_s, {}, {}, u"21.50"_s}, blue, {Qt::AlignCenter}}});
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.recordCount(), 3);
    EXPECT_EQ(model.text(4, 0), "合计");
    EXPECT_EQ(model.text(4, 3), "21.50") << "trailing texts are shown as given, not formatted again";
    EXPECT_EQ(model.text(3, 0), "");
    // Column 2 has no text in the totals row, yet it is coloured: the colour belongs to the whole
    // row.
    EXPECT_EQ(model.data(model.index(4, 2), Qt::BackgroundRole).value<QColor>(), blue);
    EXPECT_FALSE(model.data(model.index(3, 2), Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.data(model.index(4, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_FALSE(model.flags(model.index(4, 0)) & Qt::ItemIsSelectable);

    // 区号 9 sorts after 2, so the new record takes row 3 and pushes the trailing rows to 4 and 5.
    // The insert bypasses the recordset, hence the requery before the model is asked.
    ASSERT_FALSE(conn.execute(u"INSERT INTO 楼座 VALUES ('9', '9', '丁', 1, NULL)").isError());
    ASSERT_FALSE(rs.requery().isError());
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.text(3, 2), "丁");
    EXPECT_EQ(model.text(5, 0), "合计");

    // Trailing rows are not counted in the minimum: 4 records and 4 filler rows make 8, and the 2
    // trailing rows make 10.
    model.setMinimumRows(8);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.text(9, 0), "合计") << "filler rows come before the trailing rows";
    model.setTrailingRows({});
    EXPECT_EQ(model.rowCount(), 8);
}

TEST_F(RecordsetModel, ComparesKeyColumnsEachOnItsOwn)
{
    // A paged list finds its rows through the recordset; the answers are the same.
    for (const bool paged : {false, true}) {
        SCOPED_TRACE(paged ? "paged list" : "snapshot");
        if (paged) {
            // Opens the same recordset object again as a paged list; the model stays attached and
            // must answer from the new rows.
            ASSERT_FALSE(wy::lists::openPagedList(
                             rs, wy::db::Sql(u"SELECT 楼号, 区号, 名称, 面积, 日期 FROM 楼座 ORDER BY 区号"), conn)
                             .isError());
        }
        // "23" + "1" and "2" + "31" would both join to "231".
        EXPECT_EQ(model.findRow({{0, u"23"_s}, {1, u"2"_s}}), 2);
        EXPECT_EQ(model.findRow({{0, u"3"_s}, {1, u"12"_s}}), 1);
        EXPECT_EQ(model.findRow({{0, u"2"_s}, {1, u"31"_s}}), -1);
        // Part of a key may match several rows; 楼号 23 is in rows 0 and 2, and the first is
        // returned.
        EXPECT_EQ(model.findRow({{0, u"23"_s}}), 0);
        EXPECT_EQ(model.findRow({{2, u"丙"_s}}), 2);
    }
}

TEST_F(RecordsetModel, CurrentRowAndBookmarksFollowTheRecordset)
{
    QSignalSpy moved(&model, &RecordsetTableModel::currentRowChanged);
    // Here the recordset moves and the model follows with a signal; setCurrentRow below goes the
    // other way, and the recordset's value shows it moved.
    ASSERT_FALSE(rs.moveLast().isError());
    EXPECT_EQ(model.currentRow(), 2);
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.last().at(0).toInt(), 2);
    model.setCurrentRow(1);
    EXPECT_EQ(rs.value(2).toText(), "甲");
    EXPECT_EQ(model.rowOf(rs.bookmark()), 1);
    EXPECT_EQ(model.rowOf(model.bookmarkAt(0)), 0);
    model.setCurrentRow(7); // no such record: the recordset stays
    EXPECT_EQ(model.currentRow(), 1);
}

TEST_F(RecordsetModel, RequeryKeepsTheCurrentRowByKeyWhenRowsMoveAround)
{
    model.setCurrentRow(1); // building 3 of area 12
    // 区号 0 sorts before the others, so every old row moves down by one and 甲 goes from row 1 to
    // row 2.
    ASSERT_FALSE(conn.execute(u"INSERT INTO 楼座 VALUES ('1', '0', '新', 0, NULL)").isError());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The numbers are the key's columns, 楼号 and 区号. Keeping the row number alone would leave the
    // current row on 乙, now at row 1.
    ASSERT_FALSE(model.requeryKeepingRow({0, 1}).isError());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(model.text(model.currentRow(), 2), "甲");
}

} // namespace
