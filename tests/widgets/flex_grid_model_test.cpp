/*
 * Drives FlexGridModel both as a grid addressed by its own rows and columns and as a Qt item
 * model. Grid coordinates count the fixed rows and columns, while model indexes start after them
 * and the fixed cells are read as headers, so with one of each, index (0, 1) is grid cell (1, 2).
 * Signal spies check what the views are told, above all that changes made during a suspension
 * reach them together. The remaining tests cover sizes, per-cell looks and the value kept beside a
 * shown text.
 */
#include "widgets/flex_grid_model.h"
#include "widgets/format_string.h"
#include "widgets/grid_roles.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::widgets;

TEST(FlexGridModel, FixedRowsAndColumnsAreHeadersAndCellsKeepTheirCoordinates)
{
    FlexGridModel grid;
    // Bars separate the columns. A leading <, > or ^ sets the alignment and is not part of the
    // caption, whereas trailing blanks are. The five entries make five columns, the first without
    // a caption.
    grid.setFormatString(u"|取费代码|<输入项目列表   |>数值       |^单位"_s);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setColWidthTwips(0, 300);
    // Tabs split the item into cells from column 0 on, so "*" lands in the fixed column.
    grid.addItem(u"*\t01\t水费\t12.50\t吨"_s);
    grid.addItem(u"\t02\t电费\t\t度"_s);
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.cols(), 5);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.text(2, 2), "电费");
    EXPECT_EQ(grid.data(grid.index(0, 1)).toString(), "水费");
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), "输入项目列表   ");
    EXPECT_EQ(grid.headerData(0, Qt::Vertical).toString(), "*") << "the fixed column heads its row";
    // Index (0, 2) is grid column 3, whose entry began with >.
    const auto alignment = grid.data(grid.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(alignment & Qt::AlignRight);

    grid.setText(2, 3, u"3"_s);
    EXPECT_EQ(grid.data(grid.index(1, 2)).toString(), "3");
    // The rows below move up: 电费 goes from row 2 to row 1.
    grid.removeItem(1);
    EXPECT_EQ(grid.text(1, 2), "电费");
    EXPECT_EQ(grid.text(9, 9), "") << "cells outside the grid read empty";
    grid.setText(9, 9, u"x"_s); // and are not written
    EXPECT_EQ(grid.rows(), 2);
}

TEST(FlexGridModel, HiddenRowsAndColumnsAreSizesOfZero)
{
    FlexGridModel grid;
    grid.setCols(3);
    grid.setRows(4);
    grid.setFixedRows(2);
    grid.setText(0, 0, u"工作"_s);
    grid.setText(1, 0, u"FNAME"_s);
    // Row 1 is one of the two fixed rows, so its text would otherwise be part of the column's
    // header.
    grid.setRowHeightTwips(1, 0);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "工作") << "a hidden fixed row adds no header line";
    grid.setColWidthTwips(2, 0);
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal, SizeTwipsRole).toInt(), 0);
    // Section 0 is grid row 2, after the fixed ones. Its height was never set and reads -1, apart
    // from the 0 of a hidden column.
    EXPECT_EQ(grid.headerData(0, Qt::Vertical, SizeTwipsRole).toInt(), -1);
}

// Fitted, a column is as wide as its widest text, its caption or a cell; a
// hidden column stays hidden and one without text takes the view's default.
TEST(FlexGridModel, FittedColumnsAreAsWideAsTheirWidestText)
{
    FlexGridModel grid;
    grid.setFormatString(u"期间|>应缴金额|>滞纳金||备注"_s);
    grid.setFixedRows(1);
    // Column 3 has an empty entry in the format string and comes out hidden, even though this cell
    // has text.
    grid.addItem(u"202411\t12,345,678.90\t1.80\t隐藏的列\t"_s);
    grid.addItem(u"202412\t0.00\t\t\t"_s);
    // Set before the text on purpose of order: the cell must still be bold after setText for its
    // width to be measured so.
    grid.setCellFontBold(2, 2, true);
    grid.setText(2, 2, u"合计"_s);
    QSignalSpy sized(&grid, &QAbstractItemModel::headerDataChanged);
    const QFont font;
    grid.fitColWidths(font);
    // One signal covers the whole fit, not one for each column.
    EXPECT_EQ(sized.size(), 1) << "the views learn the widths";
    QFont bold = font;
    bold.setBold(true);
    EXPECT_EQ(grid.colWidthTwips(0), captionWidthTwips(u"202411"_s, font));
    EXPECT_EQ(grid.colWidthTwips(1), captionWidthTwips(u"12,345,678.90"_s, font)) << "wider than its caption";
    EXPECT_EQ(grid.colWidthTwips(2), std::max(captionWidthTwips(u"滞纳金"_s, font), captionWidthTwips(u"合计"_s, bold)))
        << "a bold cell measured bold";
    EXPECT_EQ(grid.colWidthTwips(3), 0) << "hidden";
    EXPECT_EQ(grid.colWidthTwips(4), captionWidthTwips(u"备注"_s, font));
    // With the caption gone column 4 has no text at all, and the second fit must drop the width
    // from the first.
    grid.setText(0, 4, QString());
    grid.fitColWidths(font);
    EXPECT_EQ(grid.colWidthTwips(4), -1) << "no text: the view's default";
}

TEST(FlexGridModel, ColoursAlignmentAndBoldBelongToOneCell)
{
    FlexGridModel grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setCellBackColor(1, 1, Qt::yellow);
    grid.setCellForeColor(1, 1, Qt::red);
    grid.setCellAlignment(1, 1, Qt::AlignRight);
    grid.setCellFontBold(1, 1, true);
    EXPECT_EQ(grid.data(grid.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(grid.data(grid.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(grid.data(grid.index(1, 1), Qt::FontRole).value<QFont>().bold());
    // The neighbours in the same row and the same column return no value, which leaves their look
    // to the view.
    EXPECT_FALSE(grid.data(grid.index(1, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid.data(grid.index(0, 1), Qt::FontRole).isValid());
}

TEST(FlexGridModel, RedrawSuspensionTellsTheViewsOnceWhenItEnds)
{
    FlexGridModel grid;
    grid.setCols(2);
    grid.setRows(1);
    // Attached after the grid has its size, so the counts leave out the signals of the setup.
    QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&grid, &QAbstractItemModel::rowsInserted);

    grid.suspendRedraw();
    grid.setText(0, 0, u"a"_s);
    EXPECT_EQ(changes.count(), 0);
    grid.resumeRedraw();
    EXPECT_EQ(changes.count(), 1) << "gathered cell changes arrive as one";

    // Suspensions are counted: two calls need two resumes before the views hear anything.
    grid.suspendRedraw();
    grid.suspendRedraw();
    for (int i = 0; i < 100; ++i)
        grid.addItem(QString::number(i));
    grid.resumeRedraw();
    EXPECT_EQ(resets.count(), 0) << "nested suspensions end with the outer one";
    grid.resumeRedraw();
    // Added rows reach the views as one reset, with no insert signals, while the text change above
    // came as one dataChanged.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    // The first row was there before, so the hundred added ones fill rows 1 to 100 and the last,
    // 99, stands in row 100.
    EXPECT_EQ(grid.rowCount(), 101);
    EXPECT_EQ(grid.text(100, 0), "99");

    grid.addItem(u"x"_s);
    EXPECT_EQ(inserts.count(), 1) << "without suspension an added row is inserted, not a reset";
}

TEST(FlexGridModel, ACellKeepsItsValueBesideTheTextThatShowsIt)
{
    FlexGridModel grid;
    grid.setCols(4);
    grid.setRows(2);
    grid.setValue(1, 3, wy::text::Value(wy::text::Currency::fromInteger(100)), u"￥100.00"_s);
    EXPECT_EQ(grid.text(1, 3), "￥100.00");
    EXPECT_EQ(grid.value(1, 3).asCurrency(), wy::text::Currency::fromInteger(100))
        << "arithmetic reads the value, not the shown text";
    // Writing a text drops the stored currency, so the value now comes from the text and cannot
    // disagree with what is shown.
    grid.setText(1, 3, u"25.5"_s); // typed over
    EXPECT_EQ(grid.value(1, 3).toText(), "25.5");
    EXPECT_TRUE(grid.value(1, 2).isEmpty()) << "an empty cell has no value";
    grid.setValue(1, 2, wy::text::Value(7), u"7"_s);
    // Clearing the texts has to take the stored values along, or an empty-looking cell would still
    // count in sums.
    grid.clearTexts();
    EXPECT_TRUE(grid.value(1, 2).isEmpty());
}
