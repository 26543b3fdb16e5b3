/*
 * Builds one grid column for each view column, in view order, by layering four sources: the
 * database type, the matching fee item, the variant's first matching rule and the hidden codes. A
 * later layer overrides an earlier one, so the order of the blocks shapes the result. Nothing is
 * kept between calls.
 */
#include "feeentry/fee_grid_columns.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

namespace {

// Tests the numeric value of the enum, so the right-aligned range 2 to 6 depends on how
// db::AdoType is numbered.
Qt::Alignment alignmentOf(db::AdoType type)
{
    const int code = int(type);
    if (code >= 2 && code <= 6)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (type == db::AdoType::Date || type == db::AdoType::Boolean)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

std::vector<lists::GridColumn> feeGridColumns(const FeeEntryVariant& variant, const std::vector<ViewColumn>& view,
                                              const std::vector<ItemCaption>& items, const QStringList& hiddenCodes,
                                              const QString& currencyFormat)
{
    std::vector<lists::GridColumn> columns;
    for (const ViewColumn& field : view) {
        lists::GridColumn column;
        column.field = field.name;
        column.caption = field.name;
        column.alignment = alignmentOf(field.type);
        for (const ItemCaption& item : items) {
            if (item.code != field.name)
                continue;
            column.caption = item.name;
            if (item.dataType == u"货币"_s) {
                column.format = currencyFormat;
            } else if (item.dataType == u"是否"_s) {
                column.format = u"Yes/No"_s;
                column.alignment = Qt::AlignCenter;
            }
            break;
        }
        for (const ColumnRule& rule : variant.columnRules) {
            if (!rule.names.contains(field.name))
                continue;
            if (!rule.caption.isEmpty())
                column.caption = rule.caption;
            // Width and hidden are taken even where the rule leaves them at their defaults;
            // caption, alignment and format replace the earlier value only when the rule sets
            // them.
            column.widthTwips = rule.widthTwips;
            if (rule.alignment != 0)
                column.alignment = Qt::Alignment(rule.alignment);
            if (!rule.format.isEmpty())
                column.format = rule.format == u"$"_s ? currencyFormat : rule.format;
            column.hidden = rule.hidden;
            break;
        }
        // Can only hide: a rule with hidden=false does not bring back a column whose code is
        // listed here.
        if (hiddenCodes.contains(field.name))
            column.hidden = true;
        columns.push_back(column);
    }
    return columns;
}

} // namespace wy::feeentry
