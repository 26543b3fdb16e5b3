#include "basedata/list_definitions.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "services/program_info.h"

#include <QHash>

namespace wy::basedata {

namespace {

ListColumn col(const QString& caption, const QString& field, const QString& type = {}, const QString& selectAs = {})
{
    return ListColumn{caption, field, type, {}, selectAs};
}

// The yes/no columns show as a word or an empty cell.
ListColumn flag(const QString& caption, const QString& field, const QString& word = QStringLiteral("Yes"))
{
    return col(caption, field, QStringLiteral("L"), QStringLiteral("IIF(%1,'%2','')").arg(field, word));
}

const QString N = QStringLiteral("N");
const QString CR = QStringLiteral("\r");

ListDefinition feeItems()
{
    ListDefinition list;
    list.table = QStringLiteral("MM收费项目");
    list.rightKey = QStringLiteral("SFXM");
    list.refusalName = QStringLiteral("收费项目维护");
    list.title = QStringLiteral("常规收费项目");
    list.columns = {
        col(QStringLiteral("标志"), QStringLiteral("FFlag")),
        col(QStringLiteral("取费") + CR + QStringLiteral("代码"), QStringLiteral("取费代码")),
        col(QStringLiteral("取费名称"), QStringLiteral("取费名称")),
        flag(QStringLiteral("状态"), QStringLiteral("状态"), QStringLiteral("使用")),
        col(QStringLiteral("单位"), QStringLiteral("单位")),
        col(QStringLiteral("表达式或取值"), QStringLiteral("取值")),
        col(QStringLiteral("计算") + CR + QStringLiteral("顺序"), QStringLiteral("计算顺序"), N),
        flag(QStringLiteral("输入") + CR + QStringLiteral("值否"), QStringLiteral("输入值否")),
        flag(QStringLiteral("应缴") + CR + QStringLiteral("费否"), QStringLiteral("缴费否")),
        flag(QStringLiteral("计算") + CR + QStringLiteral("否"), QStringLiteral("计算否")),
        col(QStringLiteral("说明"), QStringLiteral("说明")),
        col(QStringLiteral("结转"), QStringLiteral("结转")),
        col(QStringLiteral("数据") + CR + QStringLiteral("类型"), QStringLiteral("数据类型")),
        flag(QStringLiteral("显示否"), QStringLiteral("显示")),
        flag(QStringLiteral("分摊项目"), QStringLiteral("分摊项目")),
    };
    list.formatString =
        QStringLiteral("标志|^代码  |<取费名称        |^状态|^单位|<表达式或取值                         "
                       "|^顺序 |^输入 |^应缴 |^计算 |说明      |结转        |数据  |^显示|^分摊项目");
    list.from = QStringLiteral(" From MM收费项目");
    list.orderBy = QStringLiteral(" ORDER BY 计算顺序");
    list.panel = ListPanel::Filter;
    list.filterItems = {QStringLiteral("< 全部项目 >"), QStringLiteral("属缴费的项目"), QStringLiteral("属输入值项目"),
                        QStringLiteral("属计算的项目")};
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
    list.table = QStringLiteral("MM辅助收费项目");
    list.rightKey = QStringLiteral("SFXM");
    list.refusalName = QStringLiteral("收费项目维护");
    list.title = QStringLiteral("辅助收费项目");
    list.columns = {
        col(QStringLiteral("标志"), QStringLiteral("FFlag")),
        col(QStringLiteral("取费代码"), QStringLiteral("取费代码")),
        col(QStringLiteral("取费名称"), QStringLiteral("取费名称")),
        col(QStringLiteral("默认取值"), QStringLiteral("取值"), N),
        col(QStringLiteral("计算顺序"), QStringLiteral("计算顺序"), N),
    };
    list.formatString = QStringLiteral("标志|<取费代码  |<取费名称        |<默认取值        |>计算顺序|");
    list.from = QStringLiteral(" From MM辅助收费项目");
    list.orderBy = QStringLiteral(" ORDER BY 计算顺序");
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
    list.table = QStringLiteral("MMHOUSETYPE");
    list.rightKey = QStringLiteral("FJ&DJ-SET");
    list.refusalName = QStringLiteral("房间类型及单价设置");
    list.title = QStringLiteral("用户类型及单价设置");
    list.columns = {
        col(QStringLiteral("标志"), QStringLiteral("FFlag")),
        col(QStringLiteral("编号"), QStringLiteral("FHouseTypeNo")),
        col(QStringLiteral("名称"), QStringLiteral("FHouseType")),
    };
    for (int k = 1; k <= 9; ++k)
        list.columns.push_back(col({}, QStringLiteral("原单价%1").arg(k), N));
    list.formatString = QStringLiteral("标志|<编号|<名称           |>单价1   |>单价2   |>单价3   |>单价4   |>单价5   "
                                       "|>单价6   |>单价7   |>单价8   |>单价9   ");
    list.from = QStringLiteral(" From MMHOUSETYPE");
    list.geometry.windowWidth = 9950;
    list.geometry.windowHeight = 4100;
    list.geometry.gridWidth = 7850;
    list.geometry.frameLeft = 8300;
    list.geometry.rowsShown = 8;
    list.tabCaption = TabCaption::First;
    list.unitPriceCaptions = true;
    return list;
}

ListDefinition unitPriceNames()
{
    ListDefinition list;
    list.table = QStringLiteral("MM单价项目");
    list.title = QStringLiteral("单价项目设置");
    list.columns = {
        col(QStringLiteral("标志"), QStringLiteral("FFlag")),
        col(QStringLiteral("单价代码"), QStringLiteral("单价代码")),
        col(QStringLiteral("单价名称"), QStringLiteral("单价名称")),
        col(QStringLiteral("单价说明"), QStringLiteral("说明")),
    };
    list.formatString = QStringLiteral("标志|<单价代码  |<单价名称              |说明                ");
    list.from = QStringLiteral(" From MM单价项目");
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
    list.table = QStringLiteral("MM区域");
    list.rightKey = QStringLiteral("XQ");
    list.refusalName = QStringLiteral("区域资料维护");
    list.title = QStringLiteral("区域");
    list.columns = {
        col(QStringLiteral("标志"), QStringLiteral("FFlag")), col(QStringLiteral("编号"), QStringLiteral("区号")),
        col(QStringLiteral("名称"), QStringLiteral("名称")),  col(QStringLiteral("地址"), QStringLiteral("地址")),
        col(QStringLiteral("概况"), QStringLiteral("概况")),  col(QStringLiteral("备注"), QStringLiteral("备注")),
    };
    list.formatString =
        QStringLiteral("标志|<编号|<名称            |<地址            |<概况            |<备注          ");
    list.from = QStringLiteral(" From MM区域");
    list.geometry = {8800, 5235, 6600, 3990, 7005, 13, 1100, 800, false};
    list.tabCaption = TabCaption::SelectedWithList;
    return list;
}

ListDefinition buildings()
{
    ListDefinition list;
    list.table = QStringLiteral("MM楼座");
    list.rightKey = QStringLiteral("LZ");
    list.refusalName = QStringLiteral("楼座资料维护");
    list.title = QStringLiteral("楼座");
    list.columns = {
        col(QStringLiteral("标志"), QStringLiteral("FFlag"), {}, QStringLiteral("MM楼座.FFlag")),
        col(QStringLiteral("楼座号"), QStringLiteral("楼号")),
        col(QStringLiteral("名称"), QStringLiteral("名称")),
        col(QStringLiteral("所属区域"), QStringLiteral("区号")),
        col(QStringLiteral("层数"), QStringLiteral("层数"), N),
        col(QStringLiteral("单元数"), QStringLiteral("单元数"), N),
        col(QStringLiteral("建筑面积"), QStringLiteral("建筑面积"), N),
        col(QStringLiteral("单价类型"), QStringLiteral("MMHouseType.FHouseType"), QStringLiteral("NOUPDATE")),
        col(QStringLiteral("概况"), QStringLiteral("概况")),
        col(QStringLiteral("备注"), QStringLiteral("备注")),
        col(QStringLiteral("单价类型代码"), QStringLiteral("FHouseTypeNo"), {}, QStringLiteral("MM楼座.FHouseTypeNo")),
    };
    list.formatString =
        QStringLiteral("标志|<楼座号|<名称               |^所属区域|^层数|^单元数|>建筑面积|单价类型    "
                       "|<概况           |<备注        ");
    list.from = QStringLiteral(" FROM MM楼座 LEFT JOIN MMHouseType ON MM楼座.FHouseTypeNo=MMHouseType.FHouseTypeNo");
    list.orderBy = QStringLiteral(" ORDER BY 区号,楼号");
    list.geometry = {11250, 7500, 8100, 4700, 8505, 13, 600, 800, false};
    list.tabCaption = TabCaption::SelectedWithList;
    return list;
}

QStringList printStyleFilter()
{
    return {QStringLiteral("< 全部记录 >"), QStringLiteral("使用记录"), QStringLiteral("禁用记录")};
}

ListDefinition billLines()
{
    ListDefinition list;
    list.table = QStringLiteral("MM打印样式");
    list.rightKey = QStringLiteral("打印样式");
    list.refusalName = QStringLiteral("打印样式定义");
    list.title = QStringLiteral("打印样式定义");
    list.columns = {
        col(QStringLiteral("保留"), QStringLiteral("FFlag")),
        col(QStringLiteral("行号"), QStringLiteral("行号"), N),
        col(QStringLiteral("编码"), QStringLiteral("编码")),
        col(QStringLiteral("项目"), QStringLiteral("项目")),
        col(QStringLiteral("上次指数"), QStringLiteral("上次指数")),
        col(QStringLiteral("本次指数"), QStringLiteral("本次指数")),
        col(QStringLiteral("数量"), QStringLiteral("数量")),
        col(QStringLiteral("单价"), QStringLiteral("单价")),
        col(QStringLiteral("金额"), QStringLiteral("金额")),
        col(QStringLiteral("备注"), QStringLiteral("备注")),
        col(QStringLiteral("打印否"), QStringLiteral("打印否")),
        flag(QStringLiteral("状态"), QStringLiteral("状态"), QStringLiteral("使用")),
    };
    list.formatString = QStringLiteral("保留|^行号| 编  码    | 项      目 |上次指数|本次指数|  数    量  | 单  价 "
                                       "|  金    额  | 备    注 |    打印否    |状态");
    list.from = QStringLiteral(" From MM打印样式");
    list.orderBy = QStringLiteral(" ORDER BY 行号");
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
    list.table = QStringLiteral("MM打印样式主体");
    list.rightKey = QStringLiteral("打印样式");
    list.refusalName = QStringLiteral("打印样式定义");
    list.title = QStringLiteral("主体打印样式定义");
    list.columns = {
        col(QStringLiteral("保留"), QStringLiteral("FFlag")),
        col(QStringLiteral("行号"), QStringLiteral("行号"), N),
        col(QStringLiteral("说明"), QStringLiteral("说明")),
        col(QStringLiteral("项目"), QStringLiteral("项目")),
        col(QStringLiteral("Y坐标"), QStringLiteral("Y坐标"), N),
        col(QStringLiteral("X坐标"), QStringLiteral("X坐标"), N),
        col(QStringLiteral("打印否"), QStringLiteral("打印否")),
        flag(QStringLiteral("状态"), QStringLiteral("状态"), QStringLiteral("使用")),
        col(QStringLiteral("H高度"), QStringLiteral("H高度"), N),
        col(QStringLiteral("W宽度"), QStringLiteral("W宽度"), N),
    };
    list.formatString = QStringLiteral("^保留|^行号| 说  明      | 项      目                    |<Y坐标     "
                                       "|<X坐标     |    打印否    |状态||");
    list.from = QStringLiteral(" From MM打印样式主体");
    list.orderBy = QStringLiteral(" ORDER BY 行号");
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
    const bool operators = table == QLatin1String("GY_SYSTEM");
    const bool everyone = table == QLatin1String("MMEMPLOYEE");
    ListDefinition list;
    list.table = table;
    list.title = everyone ? QStringLiteral("全部人员资料")
                          : (operators ? QStringLiteral("系统操作员") : QStringLiteral("其他人员"));
    auto add = [&](const QString& caption, const QString& field, const QString& type, const QString& piece) {
        list.columns.push_back(ListColumn{caption, field, type, piece, {}});
    };
    add(QStringLiteral("标志"), QStringLiteral("FFlag"), {}, QStringLiteral("标志"));
    add(QStringLiteral("编号"), QStringLiteral("FNo"), {}, QStringLiteral("编号  "));
    add(QStringLiteral("姓名"), QStringLiteral("FName"), {}, QStringLiteral("姓名    "));
    if (!operators)
        add(QStringLiteral("别名"), QStringLiteral("别名"), {}, QStringLiteral("别名    "));
    add(QStringLiteral("分机号码"), QStringLiteral("分机号码"), {}, QStringLiteral("分机号码"));
    add(QStringLiteral("住址"), QStringLiteral("住址"), {}, QStringLiteral("住址        "));
    add(QStringLiteral("联系电话"), QStringLiteral("联系电话"), {}, QStringLiteral("联系电话    "));
    add(QStringLiteral("聘用日期"), QStringLiteral("聘用日期"), QStringLiteral("D"), QStringLiteral("聘用日期  "));
    add(QStringLiteral("出生日期"), QStringLiteral("出生日期"), QStringLiteral("D"), QStringLiteral("出生日期  "));
    add(QStringLiteral("身份证号"), QStringLiteral("身份证号"), {}, QStringLiteral("身份证号          "));
    add(QStringLiteral("工作"), QStringLiteral("工作"), {}, everyone ? QStringLiteral("工作      ") : QString());
    if (operators)
        add(QStringLiteral("折扣"), QStringLiteral("折扣"), N, QStringLiteral("折扣"));
    add(QStringLiteral("状态"), QStringLiteral("状态"), {}, QStringLiteral("状态  "));
    add(QStringLiteral("备注"), QStringLiteral("备注"), {}, QStringLiteral("备注          "));
    list.from = QStringLiteral(" From ") + table;
    list.tabCaption = TabCaption::Selected;
    list.staff = true;
    return list;
}

} // namespace

std::optional<ListDefinition> listDefinition(const QString& tableWord)
{
    if (tableWord == QLatin1String("MMEMPLOYEE") || tableWord == QLatin1String("GY_SYSTEM")
        || tableWord == QLatin1String("GY_QT"))
        return staff(tableWord);
    static const QHash<QString, ListDefinition (*)()> lists = {
        {QStringLiteral("MM收费项目"), feeItems},
        {QStringLiteral("MM辅助收费项目"), auxiliaryItems},
        {QStringLiteral("MMHOUSETYPE"), householderTypes},
        {QStringLiteral("MM单价项目"), unitPriceNames},
        {QStringLiteral("MM区域"), areas},
        {QStringLiteral("MM楼座"), buildings},
        {QStringLiteral("MM打印样式"), billLines},
        {QStringLiteral("MM打印样式主体"), billItems},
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
    QStringList pieces;
    for (const ListColumn& column : list.columns)
        pieces.append(column.piece);
    return pieces.join(u'|');
}

QString selectListOf(const ListDefinition& list)
{
    QStringList items;
    for (const ListColumn& column : list.columns)
        items.append(column.selectItem());
    return items.join(u',');
}

QString listStatement(const ListDefinition& list, const QString& condition)
{
    return QStringLiteral("Select ") + selectListOf(list) + list.from + condition + list.orderBy;
}

QString filterCondition(const QString& item)
{
    const QString truth = QString::number(services::DBTrue);
    static const QHash<QString, QString> conditions = {
        {QStringLiteral("属缴费的项目"), QStringLiteral(" WHERE 缴费否=") + truth},
        {QStringLiteral("属输入值项目"), QStringLiteral(" WHERE 输入值否=") + truth},
        {QStringLiteral("属计算的项目"), QStringLiteral(" WHERE 计算否=") + truth},
        {QStringLiteral("使用记录"), QStringLiteral(" WHERE 状态=") + truth},
        {QStringLiteral("禁用记录"), QStringLiteral(" WHERE 状态=") + QString::number(services::DBFalse)},
    };
    return conditions.value(item);
}

std::vector<ListColumn> recordColumnsOf(const ListDefinition& list)
{
    std::vector<ListColumn> columns = list.columns;
    if (list.table == QLatin1String("GY_SYSTEM"))
        columns.push_back(ListColumn{QStringLiteral("登录密码"), QStringLiteral("登录密码"), {}, {}, {}});
    return columns;
}

QString tableOfTabCaption(const QString& caption)
{
    static const QHash<QString, QString> tables = {
        {QStringLiteral("常规收费项目"), QStringLiteral("MM收费项目")},
        {QStringLiteral("辅助收费项目"), QStringLiteral("MM辅助收费项目")},
        {QStringLiteral("用户类型及单价设置"), QStringLiteral("MMHOUSETYPE")},
        {QStringLiteral("单价项目设置"), QStringLiteral("MM单价项目")},
        {QStringLiteral("打印样式定义列表"), QStringLiteral("MM打印样式")},
        {QStringLiteral("主体打印项目设置"), QStringLiteral("MM打印样式主体")},
        {QStringLiteral("全部人员资料"), QStringLiteral("MMEMPLOYEE")},
        {QStringLiteral("系统操作员"), QStringLiteral("GY_SYSTEM")},
        {QStringLiteral("其他人员"), QStringLiteral("GY_QT")},
    };
    return tables.value(caption);
}

db::DbError fillUnitPriceCaptions(db::Connection& connection, ListDefinition& list)
{
    db::Recordset names;
    if (db::DbError error = names.open(QStringLiteral("SELECT * FROM MM单价项目 ORDER BY 单价代码"), connection);
        error.isError())
        return error;
    constexpr int FirstPriceColumn = 3;
    for (int k = 0; !names.eof(); ++k, names.moveNext()) {
        if (FirstPriceColumn + k >= int(list.columns.size()))
            return db::DbError::make(db::ErrorCategory::Other, QStringLiteral("单价项目多于九个。"));
        QString caption = QStringLiteral("[") + names.value(QStringLiteral("单价代码")).toText() + QStringLiteral("]");
        const QString name = names.value(QStringLiteral("单价名称")).toText();
        if (!name.isEmpty())
            caption += QStringLiteral("\r\n") + name;
        list.columns[FirstPriceColumn + k].caption = caption;
    }
    return {};
}

} // namespace wy::basedata
