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

std::string orderedKeys(const KeyOrder& order, int keyCount, long long limit)
{
    return keysOf(order.sql, keyCount) + keyOrderBy(order, keyCount)
        + (limit >= 0 ? " LIMIT " + std::to_string(limit) : std::string());
}

std::string orderedKeysAfter(const KeyOrder& order, int keyCount, std::size_t firstParameter,
                             const std::vector<bool>* nullAt)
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
    std::string select = "SELECT ";
    for (int k = 0; k < keyCount; ++k)
        select += (k ? ", \"" : "\"") + hiddenKeyName(k) + '"';
    for (std::size_t t = 0; t < order.terms.size(); ++t)
        select += ", \"" + hiddenSortName(t) + '"';
    select += " FROM " + derivedRows(order.sql);
    if (nullAt) {
        // After the row: equal in the first columns and after it in the next.
        // Null comes first: nothing comes after it descending.
        std::string after;
        std::string equalSoFar;
        for (const Column& column : columns) {
            const bool isNull = (*nullAt)[column.selected];
            const std::string value = "?" + std::to_string(firstParameter + column.selected) + column.collation;
            const std::string later = isNull ? (column.descending ? std::string("0") : column.name + " IS NOT NULL")
                : column.descending          ? "(" + column.name + " < " + value + " OR " + column.name + " IS NULL)"
                                             : column.name + " > " + value;
            after += (after.empty() ? "(" : " OR (") + equalSoFar + later + ")";
            equalSoFar += (isNull ? column.name + " IS NULL" : column.name + " = " + value) + " AND ";
        }
        // The first term bounds the rows, so that an index on it is sought, not walked.
        const Column& first = columns.front();
        const std::string bound = (*nullAt)[first.selected] || first.descending
            ? std::string()
            : first.name + " >= ?" + std::to_string(firstParameter + first.selected) + first.collation + " AND ";
        select += " WHERE " + bound + "(" + after + ")";
    }
    return select + keyOrderBy(order, keyCount);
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
