/*
 * Checks how a list definition turns into grid columns with width, caption and alignment, and how
 * a row is found again by its code and area. The column tests need only listGridColumns. The row
 * test opens a Recordset on a small SQLite table and hands the model a pointer to it, so the
 * recordset has to stay alive while findGridRow searches the model.
 */
#include "basedata/windows/list_grid.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "widgets/recordset_table_model.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::basedata;

TEST(ListGrid, TheFlagColumnIsHiddenExceptInTheBillItemsAndNarrowColumnsHide)
{
    // Widths carry three meanings: 0 hides the column, -1 leaves the grid's default width and a
    // positive number is the width in twips.
    const auto areas = listGridColumns(*listDefinition(u"MM区域"_s));
    EXPECT_EQ(areas[0].widthTwips, 0);
    EXPECT_EQ(areas[1].caption, "编号");
    EXPECT_GT(areas[1].widthTwips, 100);
    EXPECT_TRUE(areas[0].alignment & Qt::AlignHCenter) << "the FFlag column is centred";

    const auto items = listGridColumns(*listDefinition(u"MM打印样式主体"_s));
    EXPECT_GT(items[0].widthTwips, 0) << "保留 shows each row's FFlag";
    EXPECT_EQ(items[8].widthTwips, 0) << "H高度 has an empty piece";
    EXPECT_EQ(items[9].widthTwips, 0);

    const auto buildings = listGridColumns(*listDefinition(u"MM楼座"_s));
    ASSERT_EQ(buildings.size(), 11u);
    EXPECT_EQ(buildings[10].widthTwips, -1) << "a column without a piece keeps the grid's default";
    EXPECT_EQ(buildings[10].caption, "单价类型代码");
}

// Unit-price captions are read from the account set when the list opens;
// every other shown column has its caption in words, not a column's name.
TEST(ListGrid, NoShownColumnIsHeadedByAFieldName)
{
    // The + needs at least one character, so an empty caption does not count as a field name and a
    // unit-price column still without its caption passes.
    const QRegularExpression fieldName(u"^[A-Za-z_0-9]+$"_s);
    for (const char* table : {"MM收费项目", "MM辅助收费项目", "MMHOUSETYPE", "MM单价项目", "MM区域", "MM楼座",
                              "MM打印样式", "MM打印样式主体", "MMEMPLOYEE", "GY_SYSTEM", "GY_QT"}) {
        const auto list = listDefinition(QString::fromUtf8(table));
        ASSERT_TRUE(list) << table;
        for (const auto& column : listGridColumns(*list)) {
            // Only 0 means hidden; a default width of -1 counts as shown, so the last column of
            // MM楼座 needs a worded caption as well.
            if (column.widthTwips != 0) {
                EXPECT_FALSE(fieldName.match(column.caption).hasMatch())
                    << table << ": " << column.caption.toStdString();
            }
        }
    }
}

TEST(ListGrid, FeeItemFlagsAreCentredAndTheNameLeft)
{
    const auto fees = listGridColumns(*listDefinition(u"MM收费项目"_s));
    // The line break in this caption is a lone \r, while the unit-price captions use \r\n.
    EXPECT_EQ(fees[1].caption, "取费\r代码");
    EXPECT_TRUE(fees[1].alignment & Qt::AlignHCenter);
    EXPECT_TRUE(fees[2].alignment & Qt::AlignLeft) << "取费名称";
    EXPECT_TRUE(fees[8].alignment & Qt::AlignHCenter) << "应缴费否";
    EXPECT_TRUE(fees[5].alignment & Qt::AlignLeft) << "表达式或取值 keeps its piece's alignment";
}

TEST(ListGrid, FindGridRowComparesCodeAndAreaEachOnTheirOwn)
{
    wy::db::Connection conn(wy::db::nativeSqlite());
    ASSERT_FALSE(conn.openInMemory().isError());
    ASSERT_FALSE(conn.execute(u"CREATE TABLE b (FFlag TEXT, 楼号 TEXT, 名称 TEXT, 区号 TEXT)").isError());
    // The values are chosen to collide when joined: 23 with 1 and 2 with 31 both give 231, and 3
    // is also the end of 23.
    ASSERT_FALSE(conn.execute(u"INSERT INTO b VALUES ('N', '3', '甲', '12'), ('N', '23', '乙', '1')").isError());
    wy::db::Recordset rs;
    ASSERT_FALSE(rs.open(u"SELECT * FROM b", conn).isError());
    wy::widgets::RecordsetTableModel model;
    model.setColumns(std::vector<wy::lists::GridColumn>(4));
    model.setRecordset(&rs);

    QString code = u" 23 "_s;
    QString area = u"1 "_s;
    EXPECT_EQ(findGridRow(model, code, area, 3), 1);
    EXPECT_EQ(code, "23") << "the trimmed texts go back to the caller";
    EXPECT_EQ(area, "1");
    code = u"2"_s;
    area = u"31"_s;
    EXPECT_EQ(findGridRow(model, code, area, 3), -1) << "2 + 31 is no building 23 of area 1";
    code = u"3"_s;
    area = u"1"_s;
    EXPECT_EQ(findGridRow(model, code, area, 3), -1) << "building 3 exists in another area only";
    area.clear();
    EXPECT_EQ(findGridRow(model, code, area, 3), 0) << "without an area only the code counts";
}
