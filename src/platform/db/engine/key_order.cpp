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

} // namespace wy::db
