#include "platform/db/engine/key_order.h"

#include "platform/db/engine/sql_dialect.h"

namespace wy::db {

std::string keyOrderBy(const KeyOrder& order, int keyCount)
{
    std::string sql;
    const auto place = [&sql](const std::string& column, const SortTerm& term) {
        sql += (sql.empty() ? " ORDER BY " : ", ") + column + term.collation + (term.descending ? " DESC" : "")
            + term.nulls;
    };
    for (std::size_t t = 0; t < order.terms.size(); ++t)
        place('"' + hiddenSortName(t) + '"', order.terms[t]);
    // The keys sort in the direction of the last term, which an index on the terms holds.
    const bool keysDescending = !order.terms.empty() && order.terms.back().descending;
    for (int k = 0; k < keyCount; ++k)
        place('"' + hiddenKeyName(k) + '"', SortTerm{keysDescending, {}, {}});
    return sql;
}

KeyOrder reversedOrder(const KeyOrder& order)
{
    KeyOrder reversed = order;
    for (SortTerm& term : reversed.terms)
        term.descending = !term.descending;
    return reversed;
}

std::string orderedKeys(const KeyOrder& order, int keyCount, long long limit)
{
    return keysOf(order.sql, keyCount) + keyOrderBy(order, keyCount)
        + (limit >= 0 ? " LIMIT " + std::to_string(limit) : std::string());
}

namespace {

// "SELECT <the keys>, <the sort values> FROM <the order's rows>".
std::string orderCellsSelect(const KeyOrder& order, int keyCount)
{
    std::string select = "SELECT ";
    for (int k = 0; k < keyCount; ++k)
        select += (k ? ", \"" : "\"") + hiddenKeyName(k) + '"';
    for (std::size_t t = 0; t < order.terms.size(); ++t)
        select += ", \"" + hiddenSortName(t) + '"';
    return select + " FROM " + derivedRows(order.sql);
}

} // namespace

std::vector<KeyRange> orderedKeysAfter(const KeyOrder& order, int keyCount, std::size_t firstParameter,
                                       const std::vector<bool>* nullAt, After after)
{
    // In the order's turn; each the column "selected" of the SELECT, keys first.
    struct Column {
        std::string name;
        std::string collation;
        bool descending;
        std::size_t selected;
    };
    std::vector<Column> columns;
    for (std::size_t t = 0; t < order.terms.size(); ++t)
        columns.push_back({'"' + hiddenSortName(t) + '"', order.terms[t].collation, order.terms[t].descending,
                           std::size_t(keyCount) + t});
    const bool keysDescending = !order.terms.empty() && order.terms.back().descending;
    for (int k = 0; k < keyCount; ++k)
        columns.push_back({'"' + hiddenKeyName(k) + '"', {}, keysDescending, std::size_t(k)});
    const std::string select = orderCellsSelect(order, keyCount);
    const std::string orderBy = keyOrderBy(order, keyCount);
    if (!nullAt)
        return {{select + orderBy, {}}};
    const auto isNull = [nullAt](const Column& column) { return (*nullAt)[column.selected]; };
    std::vector<KeyRange> ranges;
    // The rows equal to the row in the first columns, and after it in the next one.
    // The column after, when there is one: its test, then its value where it takes one.
    const auto range = [&](std::size_t equal, const Column* beyond, const char* test, bool valued) {
        KeyRange made;
        // The collation goes with the value, so that the column stays one an index names.
        const auto value = [&](const Column& column) {
            made.cells.push_back(column.selected);
            return "?" + std::to_string(firstParameter + made.cells.size() - 1) + column.collation;
        };
        std::string where;
        const auto add = [&where](const std::string& condition) {
            where += (where.empty() ? " WHERE " : " AND ") + condition;
        };
        for (std::size_t c = 0; c < equal; ++c)
            add(columns[c].name + (isNull(columns[c]) ? " IS NULL" : " = " + value(columns[c])));
        if (beyond)
            add(beyond->name + test + (valued ? value(*beyond) : std::string()));
        made.sql = select + where + orderBy;
        ranges.push_back(std::move(made));
    };
    if (after == After::TheTies) {
        range(order.terms.size(), nullptr, "", false);
        return ranges;
    }
    // From the last column back, so that the rows come in the order's turn.
    // Null comes first: after it ascending every value, descending nothing.
    for (std::size_t c = after == After::TheSortValues ? order.terms.size() : columns.size(); c-- > 0;) {
        const Column& column = columns[c];
        if (!column.descending) {
            range(c, &column, isNull(column) ? " IS NOT NULL" : " > ", !isNull(column));
        } else if (!isNull(column)) {
            range(c, &column, " < ", true);
            range(c, &column, " IS NULL", false);
        }
    }
    return ranges;
}

std::string orderCellsOfKeys(const KeyOrder& order, int keyCount, std::size_t firstParameter, bool keysMayBeNull)
{
    return orderCellsSelect(order, keyCount) + " WHERE " + keysEqualParameters(keyCount, firstParameter, keysMayBeNull);
}

std::string derivedRows(const std::string& select)
{
    return "(" + select + ") AS wy_rows";
}

std::string keysOf(const std::string& select, int keyCount)
{
    std::string keys;
    for (int k = 0; k < keyCount; ++k)
        keys += (k ? ", \"" : "\"") + hiddenKeyName(k) + '"';
    return "SELECT " + keys + " FROM " + derivedRows(select);
}

std::string keysEqualParameters(int keyCount, std::size_t firstParameter, bool mayBeNull)
{
    std::string condition;
    for (int k = 0; k < keyCount; ++k)
        condition += std::string(k ? " AND \"" : "\"") + hiddenKeyName(k)
            + (mayBeNull ? "\" IS NOT DISTINCT FROM ?" : "\" = ?") + std::to_string(firstParameter + k);
    return condition;
}

std::string keysAmongParameters(int keyCount, std::size_t firstParameter, bool mayBeNull, int count)
{
    if (count == 1)
        return keysEqualParameters(keyCount, firstParameter, mayBeNull);
    std::string condition;
    for (int row = 0; row < count; ++row)
        condition += (row ? " OR (" : "(")
            + keysEqualParameters(keyCount, firstParameter + std::size_t(row) * std::size_t(keyCount), mayBeNull) + ')';
    return condition;
}

} // namespace wy::db
