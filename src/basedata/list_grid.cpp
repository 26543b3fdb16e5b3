/*
 * Turns a list definition into grid columns and finds rows in the filled grid by their key cells.
 * Each column starts from the format-string piece of the same index, then caption, alignment and
 * width are overridden in turn, so the order of those steps matters.
 */
#include "basedata/list_grid.h"

#include "widgets/recordset_table_model.h"

namespace wy::basedata {

namespace {

constexpr int NarrowestShownTwips = 100;
constexpr int CodeColumn = 1;

bool centredFeeItemCaption(const QString& caption)
{
    // Two characters are enough to cover captions with a line break: 计算 matches both the order
    // column and the yes/no column.
    static const QStringList starts = {QStringLiteral("取费"), QStringLiteral("单位"), QStringLiteral("状态"),
                                       QStringLiteral("输入"), QStringLiteral("应缴"), QStringLiteral("计算"),
                                       QStringLiteral("数据"), QStringLiteral("显示")};
    return caption.isEmpty() || starts.contains(caption.left(2));
}

} // namespace

std::vector<widgets::GridColumn> listGridColumns(const ListDefinition& list, const QFont& font)
{
    const std::vector<widgets::GridColumn> pieces = widgets::columnsFromFormatString(formatStringOf(list), font);
    const bool feeItems = list.table == QStringLiteral("MM收费项目");
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    std::vector<widgets::GridColumn> columns;
    for (size_t i = 0; i < list.columns.size(); ++i) {
        widgets::GridColumn column;
        if (i < pieces.size())
            column = pieces[i]; // a column without a piece keeps the grid's default width
        const ListColumn& definition = list.columns[i];
        column.caption = definition.caption;
        if (definition.field.toUpper() == QLatin1String("FFLAG"))
            column.alignment = centred;
        if (feeItems && centredFeeItemCaption(definition.caption))
            column.alignment = centred;
        // Has to follow the centring above, because 取费名称 also begins with 取费 and would otherwise
        // stay centred.
        if (feeItems && definition.caption == QStringLiteral("取费名称"))
            column.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        const bool flagShown = list.table == QStringLiteral("MM打印样式主体");
        // The first column gets width 0 except in MM打印样式主体. A width of 99 becomes 0 and 100 stays,
        // while a negative one is left alone.
        if ((i == 0 && !flagShown) || (column.widthTwips >= 0 && column.widthTwips < NarrowestShownTwips))
            column.widthTwips = 0;
        columns.push_back(column);
    }
    return columns;
}

std::vector<int> keyColumnsOf(const ListDefinition& list)
{
    // Index 3 is 所属区域 in the definition of this list; the area is part of the key, so equal
    // building numbers in two areas stay distinct.
    if (list.table == QStringLiteral("MM楼座"))
        return {CodeColumn, 3};
    return {CodeColumn};
}

int findGridRow(const widgets::RecordsetTableModel& grid, QString& code, QString& area, int areaColumn)
{
    // Trims the caller's own strings, which come back changed. With an empty area the code alone
    // decides.
    code = code.trimmed();
    area = area.trimmed();
    std::vector<std::pair<int, QString>> cells = {{CodeColumn, code}};
    if (!area.isEmpty())
        cells.emplace_back(areaColumn, area);
    return grid.findRow(cells);
}

} // namespace wy::basedata
