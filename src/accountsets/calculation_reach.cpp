#include "accountsets/calculation_reach.h"

#include "accountsets/fee_expression_sql.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"

#include <QSet>

namespace wy::accountsets {

using namespace Qt::StringLiterals;

namespace {

struct StoredItem {
    CalculatedItem item;
    db::Sql value;
    db::Sql mask;
};

// 1 on a row whose stored value is not what the expression gives now,
// rounded as the calculation rounds it; a Null where the other is not counts.
// A value the comparison cannot tell equal counts too: the item is run again.
db::Sql differsSql(const StoredItem& stored)
{
    const db::Sql column = db::Sql::name(stored.item.code);
    const db::Sql& value = stored.value;
    return u"IIF(ISNULL(" + value + u"), IIF(ISNULL(" + column + u"),0,1), IIF(ISNULL(" + column + u"),1,IIF(" + column
        + u"=VAL(" + roundedFeeValueSql(value, stored.mask) + u"),0,1)))";
}

// 1 on a row whose unit prices are not its type's, which the calculation sets first.
db::Sql pricesDifferSql()
{
    std::vector<db::Sql> same;
    for (int k = 1; k <= 9; ++k) {
        const db::Sql price = db::Sql::name(u"单价"_s + QString::number(k));
        const db::Sql original = db::Sql::name(u"原单价"_s + QString::number(k));
        same.push_back(u"(" + price + u"=" + original + u" OR (" + price + u" Is Null AND " + original + u" Is Null))");
    }
    return u"IIF(" + db::Sql::joined(same, u" AND ") + u",0,1)";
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
        if (rows.open(u"Select 取费代码, 数据类型, 取值 from MM收费项目 WHERE 状态=-1 and 计算否=-1 ORDER BY 计算顺序",
                      connection)
                .isError())
            return std::nullopt;
        for (; !rows.eof(); db::nextRow(rows)) {
            const FeeExpressionSql translated = translateFeeExpression(rows.value(2).toText());
            if (!translated.error.isEmpty())
                return std::nullopt;
            const bool money = rows.value(1).toText() == u"货币"_s;
            stored.push_back({{rows.value(0).toText(), translated.sql},
                              feeValueSql(translated),
                              decimalsMaskSql(money ? settings.decimalsJE : settings.decimalsQty)});
        }
    }
    // One read over the period's rows: how many differ, for the unit prices and each other item.
    std::vector<db::Sql> counts{u"SUM(" + pricesDifferSql() + u")"};
    std::vector<const StoredItem*> compared;
    for (const StoredItem& item : stored)
        if (item.item.code.compare(changedCode, Qt::CaseInsensitive) != 0) {
            counts.push_back(u"SUM(" + differsSql(item) + u")");
            compared.push_back(&item);
        }
    db::SqlFragment read(u"SELECT " + db::Sql::joined(counts, u",") + u" FROM 交费_分摊费用");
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
