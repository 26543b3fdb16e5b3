#include "payments/arrears_pass.h"

#include "platform/db/forward_reader.h"
#include "platform/text/dates.h"

#include <QSet>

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

// The rows unpaid on the date, their fields as the pass reads them.
db::SqlFragment owedRows(const QDate& onDate)
{
    std::vector<db::Sql> columns;
    for (const QString& field : billRowFields() + householderFields())
        columns.push_back(db::Sql::name(field));
    db::SqlFragment query(u"SELECT " + db::Sql::joined(columns, u", ") + u" FROM 交费");
    query.where(unpaidOnCondition(onDate));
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

namespace {

// Gathers the rows of one householder after another from ordered reads and
// hands each householder over, priced, once his last row is read.
class HouseholderGathering {
public:
    HouseholderGathering(const ArrearsFilter& filter, const QDate& onDate, const PaymentSettings& settings,
                         const std::function<bool(const Arrears&)>& each)
        : filter_(filter), payDate_(text::dateText(onDate)), settings_(settings), each_(each)
    {
    }

    // Reads an open statement to its end and hands its last householder over;
    // read apart, the householders are noted, else those noted are passed
    // over. ended: the caller ended the pass.
    db::DbError readThrough(db::ForwardReader& rows, bool apart, bool& ended)
    {
        db::DbError failure;
        ended = !readAll(rows, apart, failure);
        if (failure.isError())
            return failure;
        if (const db::DbError error = rows.error(); ended || error.isError())
            return error;
        ended = !handOver();
        return {};
    }

    int handedOver() const { return handedOver_; }

private:
    // false where the caller ended the pass, or an amount failed (failure).
    bool readAll(db::ForwardReader& rows, bool apart, db::DbError& failure)
    {
        const BillRowReader reader(rows);
        const auto valueOf = [&rows](int index) { return rows.value(index); };
        const int firstHouseholderField = int(billRowFields().size());
        while (rows.next()) {
            OwedPeriod period{reader.of(valueOf), {}};
            if (!apart && readApart_.contains(period.row.code))
                continue;
            if (period.row.code != current_.householder.code) {
                if (!handOver())
                    return false;
                current_.householder = {period.row.code, trimmedText(rows.value(firstHouseholderField)),
                                        trimmedText(rows.value(firstHouseholderField + 1)),
                                        trimmedText(rows.value(firstHouseholderField + 2)),
                                        trimmedText(rows.value(firstHouseholderField + 3))};
                if (apart)
                    readApart_.insert(period.row.code);
            }
            if ((failure = askedAmounts(period.row, payDate_, settings_, period.amounts)).isError())
                return false;
            if (!owesMoney(period.amounts))
                continue; // charged at 0: nothing to ask for
            if ((failure = current_.totals.add(period.amounts)).isError())
                return false;
            current_.periods.push_back(std::move(period));
        }
        return true;
    }

    // Hands over the gathered householder; false once the caller ends the pass.
    bool handOver()
    {
        bool goOn = true;
        if (!current_.periods.empty() && current_.totals.paid > text::Currency()
            && current_.totals.paid >= filter_.least) {
            goOn = each_(current_);
            ++handedOver_;
        }
        current_.periods.clear();
        current_.totals = {};
        current_.householder = {};
        return goOn;
    }

    const ArrearsFilter& filter_;
    const QString payDate_;
    const PaymentSettings& settings_;
    const std::function<bool(const Arrears&)>& each_;
    Arrears current_;
    QSet<QString> readApart_; // a few buildings' householders
    int handedOver_ = 0;
};

} // namespace

db::DbError passArrears(db::Connection& connection, const ArrearsFilter& filter, const QDate& onDate,
                        const PaymentSettings& settings, const std::function<bool(const Arrears&)>& each)
{
    std::vector<Building> buildings;
    if (const db::DbError error = readBuildings(connection, filter, buildings); error.isError())
        return error;
    HouseholderGathering gathering(filter, onDate, settings, each);
    bool ended = false;
    // The first buildings apart, up to one with a householder handed over,
    // so that the first notices come after a sort of a building's rows, not
    // of the whole set's.
    std::size_t apart = 0;
    for (; apart < buildings.size() && gathering.handedOver() == 0; ++apart) {
        db::SqlFragment query = owedRows(onDate);
        query.andWhere(equalOrNull(u"区域号", buildings[apart].area));
        query.andWhere(equalOrNull(u"楼座号", buildings[apart].building));
        query += u" ORDER BY 用户编号, 期间";
        db::ForwardReader rows;
        if (const db::DbError error = rows.open(query.text, connection, query.values); error.isError())
            return error;
        if (const db::DbError error = gathering.readThrough(rows, true, ended); error.isError() || ended)
            return error;
    }
    if (apart == buildings.size())
        return {};
    // The rest in one streamed statement: a statement a building costs a
    // server a round trip and a plan each.
    const db::SqlFragment query = arrearsQuery(filter, onDate);
    db::ForwardReader rows;
    if (const db::DbError error = rows.open(query.text, connection, query.values); error.isError())
        return error;
    return gathering.readThrough(rows, false, ended);
}

} // namespace wy::payments
