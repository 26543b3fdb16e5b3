#include "accountsets/calculation_reach.h"

#include "accountsets/fee_expression_sql.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/sql_literal.h"
#include "platform/text/format.h"

#include <QSet>

namespace wy::accountsets {

using namespace Qt::StringLiterals;

namespace {

struct StoredItem {
    CalculatedItem item;
    QString mask;
};

// 1 on a row whose stored value is not what the expression gives now,
// rounded as the calculation rounds it; a Null where the other is not counts.
// A value the comparison cannot tell equal counts too: the item is run again.
QString differsSql(const StoredItem& stored)
{
    const QString column = db::bracketedName(stored.item.code);
    const QString value = stored.item.valueSql.isEmpty() ? u"Null"_s : stored.item.valueSql;
    return u"IIF(ISNULL("_s + value + u"), IIF(ISNULL("_s + column + u"),0,1), IIF(ISNULL("_s + column + u"),1,IIF("_s
        + column + u"=VAL("_s + roundedFeeValueSql(value, stored.mask) + u"),0,1)))"_s;
}

// 1 on a row whose unit prices are not its type's, which the calculation sets first.
QString pricesDifferSql()
{
    QStringList same;
    for (int k = 1; k <= 9; ++k)
        same << u"(单价%1=原单价%1 OR (单价%1 Is Null AND 原单价%1 Is Null))"_s.arg(k);
    return u"IIF("_s + same.join(u" AND "_s) + u",0,1)"_s;
}

} // namespace

QStringList reachedItems(const std::vector<CalculatedItem>& items, const QStringList& from)
{
    QStringList reached = from;
    for (bool grew = true; grew;) {
        grew = false;
        for (const CalculatedItem& item : items)
            if (!reached.contains(item.code) && readsAnyName(item.valueSql, reached)) {
                reached << item.code;
                grew = true;
            }
    }
    QStringList inOrder;
    for (const CalculatedItem& item : items)
        if (reached.contains(item.code))
            inOrder << item.code;
    return inOrder;
}

std::optional<QStringList> itemsTheChangeReaches(db::Connection& connection, const FeeCalculationSettings& settings,
                                                 const QString& changedCode)
{
    std::vector<StoredItem> stored;
    {
        db::Recordset rows;
        if (rows.open(
                    u"Select 取费代码, 数据类型, 取值 from MM收费项目 WHERE 状态=-1 and 计算否=-1 ORDER BY 计算顺序"_s,
                    connection)
                .isError())
            return std::nullopt;
        for (; !rows.eof(); db::nextRow(rows)) {
            const FeeExpressionSql translated = translateFeeExpression(rows.value(2).toText());
            if (!translated.error.isEmpty())
                return std::nullopt;
            const bool money = rows.value(1).toText() == u"货币"_s;
            stored.push_back({{rows.value(0).toText(), translated.sql},
                              text::decimalsPattern(money ? settings.decimalsJE : settings.decimalsQty)});
        }
    }
    // One read over the period's rows: how many differ, for the unit prices and each other item.
    QStringList counts{u"SUM("_s + pricesDifferSql() + u')'};
    std::vector<const StoredItem*> compared;
    for (const StoredItem& item : stored)
        if (item.item.code.compare(changedCode, Qt::CaseInsensitive) != 0) {
            counts << u"SUM("_s + differsSql(item) + u')';
            compared.push_back(&item);
        }
    db::SqlFragment read(u"SELECT "_s + counts.join(u',') + u" FROM 交费_分摊费用"_s);
    read += calculatedRowsSql(settings.currentPeriod);
    db::Recordset differing;
    if (differing.open(read.text, connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly, read.values)
            .isError()
        || differing.eof())
        return std::nullopt;
    if (differing.value(0).asInteger() != 0)
        return std::nullopt;
    QStringList from{changedCode};
    for (size_t i = 0; i < compared.size(); ++i)
        if (differing.value(int(i) + 1).asInteger() != 0)
            from << compared[i]->item.code;
    std::vector<CalculatedItem> items;
    for (const StoredItem& item : stored)
        items.push_back(item.item);
    return reachedItems(items, from);
}

} // namespace wy::accountsets
