#include "platform/db/engine/key_order.h"

#include "platform/db/engine/sql_dialect.h"

namespace wy::db {

namespace {

// One place of the order: a sort value or a key, as the outer statement names it.
struct OrderPlace {
    std::string column;
    std::string collation;
    bool descending = false;
    int cell = 0; // its cell in a row of KeyOrder::sql
};

std::vector<OrderPlace> placesOf(const KeyOrder& order, int keyCount, KeyDirection direction)
{
    const bool backward = direction == KeyDirection::Backward;
    std::vector<OrderPlace> places;
    for (std::size_t t = 0; t < order.terms.size(); ++t)
        places.push_back({'"' + hiddenSortName(t) + '"', order.terms[t].collation,
                          order.terms[t].descending != backward, keyCount + static_cast<int>(t)});
    const bool keysDescending = !order.terms.empty() && order.terms.back().descending;
    for (int k = 0; k < keyCount; ++k)
        places.push_back({'"' + hiddenKeyName(k) + '"', {}, keysDescending != backward, k});
    return places;
}

} // namespace

std::string keyOrderBy(const KeyOrder& order, int keyCount, KeyDirection direction)
{
    std::string sql;
    for (const OrderPlace& place : placesOf(order, keyCount, direction))
        sql += (sql.empty() ? " ORDER BY " : ", ") + place.column + place.collation + (place.descending ? " DESC" : "");
    return sql;
}

std::string keysAfter(const KeyOrder& order, int keyCount, const std::vector<bool>& isNull, int firstParameter,
                      KeyDirection direction)
{
    if (isNull.empty())
        return "1";
    // The parameter of each cell that is not Null, in the order of the cells.
    std::vector<std::string> parameter(isNull.size());
    for (std::size_t cell = 0, next = firstParameter; cell < isNull.size(); ++cell)
        if (!isNull[cell])
            parameter[cell] = "?" + std::to_string(next++);
    // After the row: equal in every place before one and after it in that
    // one. Nulls sort first, so an ascending place comes after Null with any
    // value and a descending one after a value with Null.
    std::string any;
    std::string equalBefore;
    for (const OrderPlace& place : placesOf(order, keyCount, direction)) {
        const std::string value = place.column + place.collation;
        const std::string& p = parameter[place.cell];
        std::string later;
        if (isNull[place.cell])
            later = place.descending ? std::string() : place.column + " IS NOT NULL";
        else
            later =
                place.descending ? "(" + value + " < " + p + " OR " + place.column + " IS NULL)" : value + " > " + p;
        if (!later.empty())
            any += (any.empty() ? "(" : " OR (") + equalBefore + later + ")";
        equalBefore += (isNull[place.cell] ? place.column + " IS NULL" : value + " = " + p) + " AND ";
    }
    if (any.empty())
        return "0";
    // The first place bounds the rows from one side, so that SQLite reads an
    // index on it from the row on instead of from its start.
    const OrderPlace first = placesOf(order, keyCount, direction).front();
    if (!isNull[first.cell] && !first.descending)
        return first.column + first.collation + " >= " + parameter[first.cell] + " AND (" + any + ")";
    return any;
}

std::string orderedKeys(const KeyOrder& order, int keyCount, const std::string& condition, KeyDirection direction,
                        long long limit)
{
    return "SELECT * FROM (" + order.sql + ") WHERE " + condition + keyOrderBy(order, keyCount, direction) + " LIMIT "
        + std::to_string(limit);
}

} // namespace wy::db
