/*
 * Pins the base-data lists to exact texts: statement, column count, right key and title per table
 * word, then the format strings, filter conditions, tab captions and unit-price captions. A
 * definition is looked up with listDefinition, and the functions under test build their strings
 * from it. Only the last test opens a database, an in-memory SQLite one, because
 * fillUnitPriceCaptions reads names from a table and writes them into the definition it is given.
 */
#include "basedata/list_definitions.h"

#include "platform/db/connection.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::basedata;

namespace {

// One expected definition. The char literals are decoded with fromUtf8 at the comparison, and an
// empty right means that the list's rightKey has to be empty.
struct ListCase {
    const char* table;
    // Compared character for character, so spacing, brackets and the case of From or FROM count as
    // much as the column order.
    const char* statement;
    // FFlag is counted too: MM区域 has 6, the flag and five data columns.
    int columns;
    const char* right;
    const char* title;
};

// Each list reads exactly these columns in this order.
const ListCase lists[] = {
    {"MM区域", "Select [FFlag],[区号],[名称],[地址],[概况],[备注] From MM区域", 6, "XQ", "区域"},
    {"MM楼座",
     "Select MM楼座.FFlag,[楼号],[名称],[区号],[层数],[单元数],[建筑面积],MMHouseType.FHouseType,[概况],[备注],"
     "MM楼座.FHouseTypeNo FROM MM楼座 LEFT JOIN MMHouseType ON MM楼座.FHouseTypeNo=MMHouseType.FHouseTypeNo "
     "ORDER BY 区号,楼号",
     11, "LZ", "楼座"},
    {"MM收费项目",
     "Select "
     "[FFlag],[取费代码],[取费名称],IIF([状态],'使用',''),[单位],[取值],[计算顺序],IIF([输入值否],'Yes',''),IIF(["
     "缴费否],"
     "'Yes',''),IIF([计算否],'Yes',''),[说明],[结转],[数据类型],IIF([显示],'Yes',''),IIF([分摊项目],'Yes',"
     "'') From MM收费项目 ORDER BY 计算顺序",
     15, "SFXM", "常规收费项目"},
    {"MM辅助收费项目", "Select [FFlag],[取费代码],[取费名称],[取值],[计算顺序] From MM辅助收费项目 ORDER BY 计算顺序",
     5, "SFXM", "辅助收费项目"},
    {"MMHOUSETYPE",
     "Select "
     "[FFlag],[FHouseTypeNo],[FHouseType],[原单价1],[原单价2],[原单价3],[原单价4],[原单价5],[原单价6],[原单价7],["
     "原单价8],"
     "[原单价9] From MMHOUSETYPE",
     12, "FJ&DJ-SET", "用户类型及单价设置"},
    {"MM单价项目", "Select [FFlag],[单价代码],[单价名称],[说明] From MM单价项目", 4, "", "单价项目设置"},
    {"MM打印样式",
     "Select [FFlag],[行号],[编码],[项目],[上次指数],[本次指数],[数量],[单价],[金额],[备注],[打印否],IIF([状态],'使用',"
     "'') From MM打印样式 ORDER BY 行号",
     12, "打印样式", "打印样式定义"},
    {"MM打印样式主体",
     "Select [FFlag],[行号],[说明],[项目],[Y坐标],[X坐标],[打印否],IIF([状态],'使用',''),[H高度],"
     "[W宽度] From MM打印样式主体 ORDER BY 行号",
     10, "打印样式", "主体打印样式定义"},
    {"MMEMPLOYEE",
     "Select [FFlag],[FNo],[FName],[别名],[分机号码],[住址],[联系电话],[聘用日期],[出生日期],[身份证号],[工作],[状态],"
     "[备注] From [MMEMPLOYEE]",
     13, "", "全部人员资料"},
    // The password column is never read into the window.
    {"GY_SYSTEM",
     "Select [FFlag],[FNo],[FName],[分机号码],[住址],[联系电话],[聘用日期],[出生日期],[身份证号],[工作],[折扣],[状态],"
     "[备注] From [GY_SYSTEM]",
     13, "", "系统操作员"},
    {"GY_QT",
     "Select [FFlag],[FNo],[FName],[别名],[分机号码],[住址],[联系电话],[聘用日期],[出生日期],[身份证号],[工作],[状态],"
     "[备注] From [GY_QT]",
     13, "", "其他人员"},
};

} // namespace

TEST(ListDefinitions, EveryListHasItsStatementColumnsRightAndTitle)
{
    // An unknown table ends the whole test at the ASSERT, since the lines after it dereference the
    // optional; the tables behind it in the array are then not looked at.
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.table);
        const auto list = listDefinition(QString::fromUtf8(c.table));
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(listStatement(*list).text(), QString::fromUtf8(c.statement));
        EXPECT_EQ(int(list->columns.size()), c.columns);
        EXPECT_EQ(list->rightKey, QString::fromUtf8(c.right));
        EXPECT_EQ(list->title, QString::fromUtf8(c.title));
        EXPECT_EQ(list->columns[0].field, "FFlag");
    }
}

TEST(ListDefinitions, OnlyTheUpperCaseWordsOfTheListsAreKnown)
{
    EXPECT_FALSE(listDefinition(u"EMPLOYEE"_s).has_value()) << "the window turns it into MMEMPLOYEE";
    EXPECT_FALSE(listDefinition(u"mmhousetype"_s).has_value());
    EXPECT_FALSE(listDefinition(u"MM用户"_s).has_value());
}

TEST(ListDefinitions, StaffFormatStringsComeFromThePiecesAndHideTheJobOutsideTheWholeList)
{
    EXPECT_EQ(formatStringOf(*listDefinition(u"MMEMPLOYEE"_s)),
              u"标志|编号  |姓名    |别名    |分机号码|住址        |联系电话    |聘用日期  |出生日期  "
              "|身份证号          |工作      |状态  |备注          "_s);
    // split keeps empty parts, so a hidden column still holds its place: 工作 is column 9 and 折扣
    // column 10 of the GY_SYSTEM statement.
    const QStringList operators = formatStringOf(*listDefinition(u"GY_SYSTEM"_s)).split(u'|');
    EXPECT_EQ(operators[9], "") << "工作 is hidden";
    EXPECT_EQ(operators[10], "折扣");
}

TEST(ListDefinitions, FilterItemsBecomeConditionsWithTheTruthLiterals)
{
    EXPECT_EQ(filterCondition(u"< 全部项目 >"_s).text(), "");
    EXPECT_EQ(filterCondition(u"< 全部记录 >"_s).text(), "");
    // True is written as -1 and false as 0. The leading space belongs to the condition, because it
    // follows the table name directly.
    EXPECT_EQ(filterCondition(u"属缴费的项目"_s).text(), " WHERE 缴费否=-1");
    EXPECT_EQ(filterCondition(u"属输入值项目"_s).text(), " WHERE 输入值否=-1");
    EXPECT_EQ(filterCondition(u"属计算的项目"_s).text(), " WHERE 计算否=-1");
    EXPECT_EQ(filterCondition(u"使用记录"_s).text(), " WHERE 状态=-1");
    EXPECT_EQ(filterCondition(u"禁用记录"_s).text(), " WHERE 状态=0");
    const auto fees = listDefinition(u"MM收费项目"_s);
    // The condition has to land between the table name and ORDER BY; put at the end of the
    // finished statement it would be invalid SQL.
    EXPECT_TRUE(listStatement(*fees, filterCondition(u"属缴费的项目"_s))
                    .text()
                    .endsWith(" From MM收费项目 WHERE 缴费否=-1 ORDER BY 计算顺序"));
}

TEST(ListDefinitions, TabCaptionsNameTheirTables)
{
    EXPECT_EQ(tableOfTabCaption(u"辅助收费项目"_s), "MM辅助收费项目");
    EXPECT_EQ(tableOfTabCaption(u"主体打印项目设置"_s), "MM打印样式主体");
    EXPECT_EQ(tableOfTabCaption(u"系统操作员"_s), "GY_SYSTEM");
    EXPECT_EQ(tableOfTabCaption(u"区域列表"_s), "") << "a single list's tab names no other table";
}

TEST(ListDefinitions, UnitPriceCaptionsFollowTheNamesByPosition)
{
    wy::db::Connection conn(wy::db::nativeSqlite());
    ASSERT_FALSE(conn.openInMemory().isError());
    ASSERT_FALSE(conn.execute(u"CREATE TABLE MM单价项目 (单价代码 TEXT, 单价名称 TEXT)").isError());
    // The rows go in as 单价2, 单价1, 单价3 but the captions are expected as 1, 2, 3, so the order has
    // to come from the code and not from the insertion.
    ASSERT_FALSE(conn.execute(u"INSERT INTO MM单价项目 VALUES ('单价2', NULL), ('单价1', '水费'), "
                              "('单价3', '')")
                     .isError());
    auto list = *listDefinition(u"MMHOUSETYPE"_s);
    ASSERT_FALSE(fillUnitPriceCaptions(conn, list).isError());
    // Columns 3 to 11 are 原单价1 to 原单价9, so the row at position n captions column n + 2: the first
    // row goes to column 3.
    EXPECT_EQ(list.columns[3].caption, "[单价1]\r\n水费");
    EXPECT_EQ(list.columns[4].caption, "[单价2]") << "a Null name leaves the code alone";
    EXPECT_EQ(list.columns[5].caption, "[单价3]");
    EXPECT_EQ(list.columns[6].caption, "") << "fewer rows leave the other captions empty";

    // Seven more rows join the three above and make ten, one more than the nine price columns.
    for (int k = 4; k <= 10; ++k)
        ASSERT_FALSE(conn.execute(wy::db::Sql::asWritten(u"INSERT INTO MM单价项目 VALUES ('单价%1', '')"_s.arg(k),
                                                         wy::db::Sql::Written::TestPlant{}))
                         .isError());
    EXPECT_TRUE(fillUnitPriceCaptions(conn, list).isError()) << "a tenth row has no column";
}
