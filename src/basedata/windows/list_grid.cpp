/*
 * Turns a list definition into grid columns and finds rows in the filled grid. Widths and
 * alignments start from the format string, and captions and the rules for particular tables are
 * then laid over them. The row lookup relies on the code standing in column 1.
 */
#include "basedata/windows/list_grid.h"

#include "widgets/format_string.h"
#include "widgets/recordset_table_model.h"

using namespace Qt::StringLiterals;

namespace wy::basedata {

namespace {

constexpr int NarrowestShownTwips = 100;
constexpr int CodeColumn = 1;

// Compares the first two characters, so "取费代码" matches through "取费". An empty caption matches too.
bool centredFeeItemCaption(const QString& caption)
{
    static const QStringList starts = {u"取费"_s, u"单位"_s, u"状态"_s, u"输入"_s,
                                       u"应缴"_s, u"计算"_s, u"数据"_s, u"显示"_s};
    return caption.isEmpty() || starts.contains(caption.left(2));
}

} // namespace

std::vector<lists::GridColumn> listGridColumns(const ListDefinition& list, const QFont& font)
{
    const std::vector<lists::GridColumn> pieces = widgets::columnsFromFormatString(formatStringOf(list), font);
    const bool feeItems = list.table == u"MM收费项目"_s;
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    std::vector<lists::GridColumn> columns;
    for (size_t i = 0; i < list.columns.size(); ++i) {
        lists::GridColumn column;
        // The format string may describe fewer columns than the list has.
        if (i < pieces.size())
            column = pieces[i]; // a column without a piece keeps the grid's default width
        const ListColumn& definition = list.columns[i];
        column.caption = definition.caption;
        if (definition.field.toUpper() == QLatin1String("FFLAG"))
            column.alignment = centred;
        if (feeItems && centredFeeItemCaption(definition.caption))
            column.alignment = centred;
        // Must follow the centring above: "取费名称" also starts with "取费" and would stay centred.
        if (feeItems && definition.caption == u"取费名称"_s)
            column.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        const bool flagShown = list.table == u"MM打印样式主体"_s;
        // Zero hides a column: a width of 99 becomes 0, 100 stays. Negative widths pass through
        // untouched.
        if ((i == 0 && !flagShown) || (column.widthTwips >= 0 && column.widthTwips < NarrowestShownTwips))
            column.widthTwips = 0;
        columns.push_back(column);
    }
    return columns;
}

std::vector<int> keyColumnsOf(const ListDefinition& list)
{
    // Building codes are paired with the area in column 3.
    if (list.table == u"MM楼座"_s)
        return {CodeColumn, 3};
    return {CodeColumn};
}

int findGridRow(const widgets::RecordsetTableModel& grid, QString& code, QString& area, int areaColumn)
{
    code = code.trimmed();
    area = area.trimmed();
    std::vector<std::pair<int, QString>> cells = {{CodeColumn, code}};
    // With an empty area the code alone decides, and areaColumn goes unused.
    if (!area.isEmpty())
        cells.emplace_back(areaColumn, area);
    return grid.findRow(cells);
}

} // namespace wy::basedata
