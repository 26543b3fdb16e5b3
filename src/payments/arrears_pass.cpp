#include "payments/arrears_pass.h"

#include "platform/db/forward_reader.h"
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

namespace {

// The rows owed on the date, their fields as the pass reads them.
db::SqlFragment owedRows(const QDate& onDate)
{
    std::vector<db::Sql> columns;
    for (const QString& field : billRowFields() + householderFields())
        columns.push_back(db::Sql::name(field));
    db::SqlFragment query(u"SELECT " + db::Sql::joined(columns, u", ") + u" FROM 交费");
    query.where(owedOnCondition(onDate));
    return query;
}

// "区域号=?" with its value, or "区域号 IS NULL".
db::SqlFragment equalOrNull(const db::Sql& column, const text::Value& value)
{
    if (value.isNull())
        return db::SqlFragment(column + u" IS NULL");
    return db::SqlFragment().bind(column + u"=", value);
}

struct Building {
    text::Value area;
    text::Value building;
};

// The buildings the householders live in, in the pass's order: one short
// ordered read each, so that the first householders come after a sort of
// one building's rows, not of every row of the set.
db::DbError readBuildings(db::Connection& connection, const ArrearsFilter& filter, std::vector<Building>& buildings)
{
    db::SqlFragment query(u"SELECT 区号, 楼号 FROM MM用户");
    if (!filter.area.isEmpty())
        query.where(db::SqlFragment().bind(u"区号=", filter.area));
    if (!filter.area.isEmpty() && !filter.building.isEmpty())
        query.andWhere(db::SqlFragment().bind(u"楼号=", filter.building));
    query += u" GROUP BY 区号, 楼号 ORDER BY 区号, 楼号";
    db::ForwardReader rows;
    if (const db::DbError error = rows.open(query.text, connection, query.values); error.isError())
        return error;
    while (rows.next())
        buildings.push_back({rows.value(0), rows.value(1)});
    return rows.error();
}

} // namespace

db::SqlFragment arrearsQuery(const ArrearsFilter& filter, const QDate& onDate)
{
    db::SqlFragment query = owedRows(onDate);
    if (!filter.area.isEmpty())
        query.andWhere(db::SqlFragment().bind(u"区域号=", filter.area));
    if (!filter.area.isEmpty() && !filter.building.isEmpty())
        query.andWhere(db::SqlFragment().bind(u"楼座号=", filter.building));
    query += u" ORDER BY 区域号, 楼座号, 用户编号, 期间";
    return query;
}

db::DbError passArrears(db::Connection& connection, const ArrearsFilter& filter, const QDate& onDate,
                        const PaymentSettings& settings, const std::function<bool(const Arrears&)>& each)
{
    std::vector<Building> buildings;
    if (const db::DbError error = readBuildings(connection, filter, buildings); error.isError())
        return error;
    const int firstHouseholderField = int(billRowFields().size());
    const QString payDate = text::dateText(onDate);
    Arrears current;
    // Hands over the gathered householder; false once the caller ends the pass.
    const auto handOver = [&] {
        bool goOn = true;
        if (!current.periods.empty() && current.totals.paid > text::Currency() && current.totals.paid >= filter.least)
            goOn = each(current);
        current.periods.clear();
        current.totals = {};
        current.householder = {};
        return goOn;
    };
    for (const Building& building : buildings) {
        db::SqlFragment query = owedRows(onDate);
        query.andWhere(equalOrNull(u"区域号", building.area));
        query.andWhere(equalOrNull(u"楼座号", building.building));
        query += u" ORDER BY 用户编号, 期间";
        db::ForwardReader rows;
        if (const db::DbError error = rows.open(query.text, connection, query.values); error.isError())
            return error;
        const BillRowReader reader(rows);
        const auto valueOf = [&rows](int index) { return rows.value(index); };
        while (rows.next()) {
            OwedPeriod period{reader.of(valueOf), {}};
            if (period.row.code != current.householder.code) {
                if (!handOver())
                    return {};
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
    }
    handOver();
    return {};
}

} // namespace wy::payments
