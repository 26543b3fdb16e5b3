#include "payments/arrears_pass.h"

#include "platform/db/forward_reader.h"
#include "platform/db/sql_literal.h"
#include "platform/text/dates.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

const QStringList& householderFields()
{
    static const QStringList fields{u"用户名称"_s, u"区域名称"_s, u"楼座名称"_s, u"通讯地址"_s};
    return fields;
}

QString trimmedText(const text::Value& value)
{
    return value.isNull() ? QString() : value.toText().trimmed();
}

} // namespace

db::SqlFragment arrearsQuery(const ArrearsFilter& filter, const QDate& onDate)
{
    QStringList columns;
    for (const QString& field : billRowFields() + householderFields())
        columns << db::bracketedName(field);
    db::SqlFragment query(u"SELECT "_s + columns.join(u", "_s) + u" FROM 交费"_s);
    query.where(owedOnCondition(onDate));
    if (!filter.area.isEmpty())
        query.andWhere(db::SqlFragment().bind(u"区域号="_s, filter.area));
    if (!filter.area.isEmpty() && !filter.building.isEmpty())
        query.andWhere(db::SqlFragment().bind(u"楼座号="_s, filter.building));
    query += u" ORDER BY 区域号, 楼座号, 用户编号, 期间"_s;
    return query;
}

db::DbError passArrears(db::Connection& connection, const ArrearsFilter& filter, const QDate& onDate,
                        const PaymentSettings& settings, const std::function<bool(const Arrears&)>& each)
{
    const db::SqlFragment query = arrearsQuery(filter, onDate);
    db::ForwardReader rows;
    if (const db::DbError error = rows.open(query.text, connection, query.values); error.isError())
        return error;
    const BillRowReader reader(rows);
    const int firstHouseholderField = int(billRowFields().size());
    const QString payDate = text::dateText(onDate);
    const auto valueOf = [&rows](int index) { return rows.value(index); };

    Arrears current;
    // Hands over the gathered householder; false once the caller ends the pass.
    const auto handOver = [&] {
        bool goOn = true;
        if (!current.periods.empty() && current.totals.paid > text::Currency() && current.totals.paid >= filter.least)
            goOn = each(current);
        current.periods.clear();
        current.totals = {};
        return goOn;
    };
    while (rows.next()) {
        OwedPeriod period{reader.of(valueOf), {}};
        if (period.row.code != current.householder.code) {
            if (!handOver()) {
                rows.close();
                return {};
            }
            current.householder = {period.row.code, trimmedText(rows.value(firstHouseholderField)),
                                   trimmedText(rows.value(firstHouseholderField + 1)),
                                   trimmedText(rows.value(firstHouseholderField + 2)),
                                   trimmedText(rows.value(firstHouseholderField + 3))};
        }
        period.amounts = askedAmounts(period.row, payDate, settings);
        current.totals.add(period.amounts);
        current.periods.push_back(std::move(period));
    }
    if (const db::DbError error = rows.error(); error.isError())
        return error;
    handOver();
    return {};
}

} // namespace wy::payments
