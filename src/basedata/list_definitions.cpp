/*
 * Describes each base-data list as data and derives from it the SELECT statement, the format
 * string, the filter conditions and the columns that records are written through. A table word
 * picks a builder, whose result the functions further down take as their argument. Position ties
 * the parts together: select items, format-string pieces and grid columns correspond by index, so
 * a column has to be added or moved in all of them at once.
 */
#include "basedata/list_definitions.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace wy::basedata {

namespace {

// Leaves piece empty, because these lists carry a whole formatString; an empty selectAs makes the
// column select its own field.
ListColumn col(const QString& caption, const QString& field, const QString& type = {}, const db::Sql& selectAs = {})
{
    return ListColumn{caption, field, type, {}, selectAs};
}

// The yes/no columns show as a word or an empty cell.
ListColumn flag(const QString& caption, const QString& field, const db::Sql& word = u"'Yes'")
{
    // Only the select item becomes the IIF. The field keeps the stored column's name, since INSERT
    // and UPDATE need the real column while the grid receives the word or an empty string.
    return col(caption, field, u"L"_s, u"IIF(" + db::Sql::name(field) + u"," + word + u",'')");
}

const QString N = u"N"_s;
// Splits a caption over two lines. The centring rule of the grid looks at the first two characters
// only, so the break after them does not disturb it.
const QString CR = u"\r"_s;

ListDefinition feeItems()
{
    ListDefinition list;
    list.table = u"MM收费项目"_s;
    list.rightKey = u"SFXM"_s;
    list.refusalName = u"收费项目维护"_s;
    list.title = u"常规收费项目"_s;
    list.columns = {
        col(u"标志"_s, u"FFlag"_s),
        col(u"取费"_s + CR + u"代码"_s, u"取费代码"_s),
        col(u"取费名称"_s, u"取费名称"_s),
        flag(u"状态"_s, u"状态"_s, u"'使用'"),
        col(u"单位"_s, u"单位"_s),
        col(u"表达式或取值"_s, u"取值"_s),
        col(u"计算"_s + CR + u"顺序"_s, u"计算顺序"_s, N),
        flag(u"输入"_s + CR + u"值否"_s, u"输入值否"_s),
        flag(u"应缴"_s + CR + u"费否"_s, u"缴费否"_s),
        flag(u"计算"_s + CR + u"否"_s, u"计算否"_s),
        col(u"说明"_s, u"说明"_s),
        col(u"结转"_s, u"结转"_s),
        col(u"数据"_s + CR + u"类型"_s, u"数据类型"_s),
        flag(u"显示否"_s, u"显示"_s),
        flag(u"分摊项目"_s, u"分摊项目"_s),
    };
    // Fifteen pieces for fifteen columns, in the same order. A column inserted without its piece
    // would hand every later column the width and alignment of its neighbour. The caption words
    // here are replaced by those of the columns when the grid is built.
    list.formatString = u"标志|^代码  |<取费名称        |^状态|^单位|<表达式或取值                         "
                        "|^顺序 |^输入 |^应缴 |^计算 |说明      |结转        |数据  |^显示|^分摊项目"_s;
    list.from = u" From MM收费项目";
    list.orderBy = u" ORDER BY 计算顺序";
    list.panel = ListPanel::Filter;
    // Apart from the first, these texts have to match the keys in filterCondition exactly, which
    // is how a chosen item finds its WHERE clause.
    list.filterItems = {u"< 全部项目 >"_s, u"属缴费的项目"_s, u"属输入值项目"_s, u"属计算的项目"_s};
    list.geometry.windowWidth = 12000;
    list.geometry.windowHeight = 8350;
    list.geometry.editTopOffset = 600;
    list.geometry.editLeftOffset = 800;
    list.geometry.onlyWhenNormal = true;
    return list;
}

ListDefinition auxiliaryItems()
{
    ListDefinition list;
    list.table = u"MM辅助收费项目"_s;
    list.rightKey = u"SFXM"_s;
    list.refusalName = u"收费项目维护"_s;
    list.title = u"辅助收费项目"_s;
    list.columns = {
        col(u"标志"_s, u"FFlag"_s),       col(u"取费代码"_s, u"取费代码"_s),    col(u"取费名称"_s, u"取费名称"_s),
        col(u"默认取值"_s, u"取值"_s, N), col(u"计算顺序"_s, u"计算顺序"_s, N),
    };
    // The closing bar has no column of its own. The grid is built by walking the columns, so a
    // surplus piece is ignored.
    list.formatString = u"标志|<取费代码  |<取费名称        |<默认取值        |>计算顺序|"_s;
    list.from = u" From MM辅助收费项目";
    list.orderBy = u" ORDER BY 计算顺序";
    list.panel = ListPanel::ChargeTo;
    list.geometry.windowWidth = 11000;
    list.geometry.windowHeight = 6950;
    list.geometry.editTopOffset = 1700;
    list.geometry.editLeftOffset = 1900;
    list.geometry.onlyWhenNormal = true;
    return list;
}

ListDefinition householderTypes()
{
    ListDefinition list;
    list.table = u"MMHOUSETYPE"_s;
    list.rightKey = u"FJ&DJ-SET"_s;
    list.refusalName = u"房间类型及单价设置"_s;
    list.title = u"用户类型及单价设置"_s;
    list.columns = {
        col(u"标志"_s, u"FFlag"_s),
        col(u"编号"_s, u"FHouseTypeNo"_s),
        col(u"名称"_s, u"FHouseType"_s),
    };
    // Adds 原单价1 to 原单价9 at indexes 3 to 11, behind flag, number and name. Their captions start
    // empty, and stay so for prices that have no row in MM单价项目.
    for (int k = 1; k <= 9; ++k)
        list.columns.push_back(col({}, u"原单价%1"_s.arg(k), N));
    list.formatString = u"标志|<编号|<名称           |>单价1   |>单价2   |>单价3   |>单价4   |>单价5   "
                        "|>单价6   |>单价7   |>单价8   |>单价9   "_s;
    list.from = u" From MMHOUSETYPE";
    list.geometry.windowWidth = 9950;
    list.geometry.windowHeight = 4100;
    list.geometry.gridWidth = 7850;
    list.geometry.frameLeft = 8300;
    list.geometry.rowsShown = 8;
    list.tabCaption = TabCaption::First;
    // Marks the list as needing fillUnitPriceCaptions, which takes a connection and so cannot run
    // while the definition is being built.
    list.unitPriceCaptions = true;
    return list;
}

ListDefinition unitPriceNames()
{
    ListDefinition list;
    // The rows of this table become the captions of the price columns in householderTypes, which
    // has room for nine.
    list.table = u"MM单价项目"_s;
    list.title = u"单价项目设置"_s;
    list.columns = {
        col(u"标志"_s, u"FFlag"_s),
        col(u"单价代码"_s, u"单价代码"_s),
        col(u"单价名称"_s, u"单价名称"_s),
        col(u"单价说明"_s, u"说明"_s),
    };
    list.formatString = u"标志|<单价代码  |<单价名称              |说明                "_s;
    list.from = u" From MM单价项目";
    list.geometry.windowWidth = 9950;
    list.geometry.gridWidth = 7850;
    list.geometry.frameLeft = 8300;
    list.geometry.rowsShown = 8;
    list.tabCaption = TabCaption::Second;
    return list;
}

ListDefinition areas()
{
    ListDefinition list;
    list.table = u"MM区域"_s;
    list.rightKey = u"XQ"_s;
    list.refusalName = u"区域资料维护"_s;
    list.title = u"区域"_s;
    list.columns = {
        col(u"标志"_s, u"FFlag"_s), col(u"编号"_s, u"区号"_s), col(u"名称"_s, u"名称"_s),
        col(u"地址"_s, u"地址"_s),  col(u"概况"_s, u"概况"_s), col(u"备注"_s, u"备注"_s),
    };
    list.formatString = u"标志|<编号|<名称            |<地址            |<概况            |<备注          "_s;
    list.from = u" From MM区域";
    // The values follow the member order of ListGeometry: window 8800 by 5235, grid 6600 by 3990,
    // frame at 7005, 13 rows, edit offsets 1100 and 800. Reordering the int members there would
    // shift these values without a compile error.
    list.geometry = {8800, 5235, 6600, 3990, 7005, 13, 1100, 800, false};
    list.tabCaption = TabCaption::SelectedWithList;
    return list;
}

ListDefinition buildings()
{
    ListDefinition list;
    list.table = u"MM楼座"_s;
    list.rightKey = u"LZ"_s;
    list.refusalName = u"楼座资料维护"_s;
    list.title = u"楼座"_s;
    // The joined MMHouseType also has FFlag and FHouseTypeNo, so those two are selected with their
    // table's name, as they would be ambiguous without it. The type's name belongs to the other
    // table and is therefore NOUPDATE; what a record stores is the type code in the last column.
    list.columns = {
        col(u"标志"_s, u"FFlag"_s, {}, u"MM楼座.FFlag"),
        col(u"楼座号"_s, u"楼号"_s),
        col(u"名称"_s, u"名称"_s),
        col(u"所属区域"_s, u"区号"_s),
        col(u"层数"_s, u"层数"_s, N),
        col(u"单元数"_s, u"单元数"_s, N),
        col(u"建筑面积"_s, u"建筑面积"_s, N),
        col(u"单价类型"_s, u"MMHouseType.FHouseType"_s, u"NOUPDATE"_s, u"MMHouseType.FHouseType"),
        col(u"概况"_s, u"概况"_s),
        col(u"备注"_s, u"备注"_s),
        col(u"单价类型代码"_s, u"FHouseTypeNo"_s, {}, u"MM楼座.FHouseTypeNo"),
    };
    // Ten pieces for eleven columns: the type code at the end has none and takes the defaults of
    // GridColumn.
    list.formatString = u"标志|<楼座号|<名称               |^所属区域|^层数|^单元数|>建筑面积|单价类型    "
                        "|<概况           |<备注        "_s;
    // The LEFT JOIN keeps buildings whose type code matches no householder type; an inner join
    // would drop them from the list. Their type name is null.
    list.from = u" FROM MM楼座 LEFT JOIN MMHouseType ON MM楼座.FHouseTypeNo=MMHouseType.FHouseTypeNo";
    list.orderBy = u" ORDER BY 区号,楼号";
    list.geometry = {11250, 7500, 8100, 4700, 8505, 13, 600, 800, false};
    list.tabCaption = TabCaption::SelectedWithList;
    return list;
}

// Shared by both print-style lists. The last two texts are keys in filterCondition and have to
// change together with it.
QStringList printStyleFilter()
{
    return {u"< 全部记录 >"_s, u"使用记录"_s, u"禁用记录"_s};
}

ListDefinition billLines()
{
    ListDefinition list;
    list.table = u"MM打印样式"_s;
    list.rightKey = u"打印样式"_s;
    list.refusalName = u"打印样式定义"_s;
    list.title = u"打印样式定义"_s;
    // 打印否 is a plain text column, not a flag like 状态, because it can hold an expression;
    // feeItemUsers searches it for item codes along with the other cells.
    list.columns = {
        col(u"保留"_s, u"FFlag"_s), col(u"行号"_s, u"行号"_s, N),      col(u"编码"_s, u"编码"_s),
        col(u"项目"_s, u"项目"_s),  col(u"上次指数"_s, u"上次指数"_s), col(u"本次指数"_s, u"本次指数"_s),
        col(u"数量"_s, u"数量"_s),  col(u"单价"_s, u"单价"_s),         col(u"金额"_s, u"金额"_s),
        col(u"备注"_s, u"备注"_s),  col(u"打印否"_s, u"打印否"_s),     flag(u"状态"_s, u"状态"_s, u"'使用'"),
    };
    list.formatString = u"保留|^行号| 编  码    | 项      目 |上次指数|本次指数|  数    量  | 单  价 "
                        "|  金    额  | 备    注 |    打印否    |状态"_s;
    list.from = u" From MM打印样式";
    list.orderBy = u" ORDER BY 行号";
    list.panel = ListPanel::Filter;
    list.filterItems = printStyleFilter();
    list.geometry.windowWidth = 12000;
    list.geometry.windowHeight = 8350;
    list.geometry.editTopOffset = 600;
    list.geometry.editLeftOffset = 800;
    list.geometry.onlyWhenNormal = true;
    list.tabCaption = TabCaption::SelectedWithList;
    return list;
}

ListDefinition billItems()
{
    ListDefinition list;
    list.table = u"MM打印样式主体"_s;
    list.rightKey = u"打印样式"_s;
    list.refusalName = u"打印样式定义"_s;
    list.title = u"主体打印样式定义"_s;
    list.columns = {
        col(u"保留"_s, u"FFlag"_s),     col(u"行号"_s, u"行号"_s, N),          col(u"说明"_s, u"说明"_s),
        col(u"项目"_s, u"项目"_s),      col(u"Y坐标"_s, u"Y坐标"_s, N),        col(u"X坐标"_s, u"X坐标"_s, N),
        col(u"打印否"_s, u"打印否"_s),  flag(u"状态"_s, u"状态"_s, u"'使用'"), col(u"H高度"_s, u"H高度"_s, N),
        col(u"W宽度"_s, u"W宽度"_s, N),
    };
    // The two empty pieces at the end belong to H高度 and W宽度 and keep the count at ten, equal to
    // the columns.
    list.formatString = u"^保留|^行号| 说  明      | 项      目                    |<Y坐标     "
                        "|<X坐标     |    打印否    |状态||"_s;
    list.from = u" From MM打印样式主体";
    list.orderBy = u" ORDER BY 行号";
    list.panel = ListPanel::Filter;
    list.filterItems = printStyleFilter();
    list.geometry.windowWidth = 11000;
    list.geometry.windowHeight = 6950;
    list.geometry.editTopOffset = 600;
    list.geometry.editLeftOffset = 1800;
    list.geometry.onlyWhenNormal = true;
    return list;
}

// The three staff lists share one set of columns; some columns belong to
// some lists only. The operator list never selects the password column:
// passwords are hashes and no window loads them.
ListDefinition staff(const QString& table)
{
    // Any word other than these two is treated as GY_QT, so the caller has to let only the three
    // staff words through.
    const bool operators = table == QLatin1String("GY_SYSTEM");
    const bool everyone = table == QLatin1String("MMEMPLOYEE");
    ListDefinition list;
    list.table = table;
    list.title = everyone ? u"全部人员资料"_s : (operators ? u"系统操作员"_s : u"其他人员"_s);
    // Column and piece are added in one call, so a column skipped for one list takes its piece
    // with it and the rest stay aligned.
    auto add = [&](const QString& caption, const QString& field, const QString& type, const QString& piece) {
        list.columns.push_back(ListColumn{caption, field, type, piece, {}});
    };
    add(u"标志"_s, u"FFlag"_s, {}, u"标志"_s);
    add(u"编号"_s, u"FNo"_s, {}, u"编号  "_s);
    add(u"姓名"_s, u"FName"_s, {}, u"姓名    "_s);
    if (!operators)
        add(u"别名"_s, u"别名"_s, {}, u"别名    "_s);
    add(u"分机号码"_s, u"分机号码"_s, {}, u"分机号码"_s);
    add(u"住址"_s, u"住址"_s, {}, u"住址        "_s);
    add(u"联系电话"_s, u"联系电话"_s, {}, u"联系电话    "_s);
    add(u"聘用日期"_s, u"聘用日期"_s, u"D"_s, u"聘用日期  "_s);
    add(u"出生日期"_s, u"出生日期"_s, u"D"_s, u"出生日期  "_s);
    add(u"身份证号"_s, u"身份证号"_s, {}, u"身份证号          "_s);
    // Outside MMEMPLOYEE the piece is empty but still joined, giving two bars in a row, so the
    // pieces for 状态 and 备注 stay under their own columns.
    add(u"工作"_s, u"工作"_s, {}, everyone ? u"工作      "_s : QString());
    if (operators)
        add(u"折扣"_s, u"折扣"_s, N, u"折扣"_s);
    add(u"状态"_s, u"状态"_s, {}, u"状态  "_s);
    add(u"备注"_s, u"备注"_s, {}, u"备注          "_s);
    list.from = u" From " + db::Sql::name(table);
    list.tabCaption = TabCaption::Selected;
    list.staff = true;
    return list;
}

} // namespace

std::optional<ListDefinition> listDefinition(const QString& tableWord)
{
    // Staff words are handled apart because their builder needs the word, while the builders in
    // the table below take no argument.
    if (tableWord == QLatin1String("MMEMPLOYEE") || tableWord == QLatin1String("GY_SYSTEM")
        || tableWord == QLatin1String("GY_QT"))
        return staff(tableWord);
    // Holds functions instead of finished lists, so each call builds a new definition that the
    // caller may alter. The lookup is case-sensitive: mmhousetype finds nothing.
    static const QHash<QString, ListDefinition (*)()> lists = {
        {u"MM收费项目"_s, feeItems},
        {u"MM辅助收费项目"_s, auxiliaryItems},
        {u"MMHOUSETYPE"_s, householderTypes},
        {u"MM单价项目"_s, unitPriceNames},
        {u"MM区域"_s, areas},
        {u"MM楼座"_s, buildings},
        {u"MM打印样式"_s, billLines},
        {u"MM打印样式主体"_s, billItems},
    };
    const auto found = lists.find(tableWord);
    if (found == lists.end())
        return std::nullopt;
    return found.value()();
}

QString formatStringOf(const ListDefinition& list)
{
    if (!list.formatString.isEmpty())
        return list.formatString;
    // For GY_SYSTEM, which has no 别名, the result starts 标志|编号  |姓名    |分机号码.
    QStringList pieces;
    for (const ListColumn& column : list.columns)
        pieces.append(column.piece);
    return pieces.join(u'|');
}

db::Sql selectListOf(const ListDefinition& list)
{
    std::vector<db::Sql> items;
    for (const ListColumn& column : list.columns)
        items.push_back(column.selectItem());
    return db::Sql::joined(items, u",");
}

db::Sql listStatement(const ListDefinition& list, const db::Sql& condition)
{
    // The parts are joined without separators, so condition and orderBy have to bring their own
    // leading blank. No from holds a WHERE, which leaves that word to the condition: the fee items
    // filtered by 属缴费的项目 end in From MM收费项目 WHERE 缴费否=-1 ORDER BY 计算顺序.
    return u"Select " + selectListOf(list) + list.from + condition + list.orderBy;
}

db::Sql filterCondition(const QString& item)
{
    // Yes is compared as -1 and no as 0; a test for 1 would find no row stored that way.
    static const std::pair<QString, db::Sql> conditions[] = {
        {u"属缴费的项目"_s, db::Sql(u" WHERE 缴费否=-1")}, {u"属输入值项目"_s, db::Sql(u" WHERE 输入值否=-1")},
        {u"属计算的项目"_s, db::Sql(u" WHERE 计算否=-1")}, {u"使用记录"_s, db::Sql(u" WHERE 状态=-1")},
        {u"禁用记录"_s, db::Sql(u" WHERE 状态=0")},
    };
    for (const auto& [shown, condition] : conditions)
        if (shown == item)
            return condition;
    // Reached by the two entries for everything, and also by any text not in the table, which then
    // shows all rows instead of failing.
    return {};
}

std::vector<ListColumn> recordColumnsOf(const ListDefinition& list)
{
    std::vector<ListColumn> columns = list.columns;
    // Works on the copy, so the list itself never gains the password and selectListOf cannot
    // select it. Appending it last keeps the indexes of the other columns the same in list and
    // record.
    if (list.table == QLatin1String("GY_SYSTEM"))
        columns.push_back(ListColumn{u"登录密码"_s, u"登录密码"_s, {}, {}, {}});
    return columns;
}

QString tableOfTabCaption(const QString& caption)
{
    // The keys are tab captions, which can differ from the list titles: the tab 打印样式定义列表 opens the
    // list titled 打印样式定义. Areas and buildings have no entry, so their captions give an empty
    // string.
    static const QHash<QString, QString> tables = {
        {u"常规收费项目"_s, u"MM收费项目"_s},
        {u"辅助收费项目"_s, u"MM辅助收费项目"_s},
        {u"用户类型及单价设置"_s, u"MMHOUSETYPE"_s},
        {u"单价项目设置"_s, u"MM单价项目"_s},
        {u"打印样式定义列表"_s, u"MM打印样式"_s},
        {u"主体打印项目设置"_s, u"MM打印样式主体"_s},
        {u"全部人员资料"_s, u"MMEMPLOYEE"_s},
        {u"系统操作员"_s, u"GY_SYSTEM"_s},
        {u"其他人员"_s, u"GY_QT"_s},
    };
    return tables.value(caption);
}

db::DbError fillUnitPriceCaptions(db::Connection& connection, ListDefinition& list)
{
    db::Recordset names;
    if (db::DbError error = names.open(u"SELECT * FROM MM单价项目 ORDER BY 单价代码", connection); error.isError())
        return error;
    // Has to equal the number of columns that householderTypes puts before its price columns.
    constexpr int FirstPriceColumn = 3;
    for (int k = 0; !names.eof(); ++k, db::nextRow(names)) {
        // With 12 columns the ninth row has k = 8 and fills index 11; a tenth would need index 12
        // and is refused. The nine captions set before that stay changed in the caller's list.
        if (FirstPriceColumn + k >= int(list.columns.size()))
            return db::DbError::make(db::ErrorCategory::Other, u"单价项目多于九个。"_s);
        // The row's position picks the column, not its code: with codes 01 and 03 the second row
        // captions 原单价2.
        QString caption = u"["_s + names.value(u"单价代码"_s).toText() + u"]"_s;
        const QString name = names.value(u"单价名称"_s).toText();
        if (!name.isEmpty())
            caption += u"\r\n"_s + name;
        list.columns[FirstPriceColumn + k].caption = caption;
    }
    return {};
}

} // namespace wy::basedata
