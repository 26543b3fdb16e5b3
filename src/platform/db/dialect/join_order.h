#pragma once
// Access writes joins with nested brackets: A LEFT JOIN (B LEFT JOIN C ON c1)
// ON c0. A stored SQLite view of that shape makes every later DROP COLUMN and
// RENAME in the database fail, so such groups are flattened into the
// equivalent chain A LEFT JOIN B ON c0 LEFT JOIN C ON c1 where that keeps the
// result: the group holds only LEFT JOINs, c0 reads only tables left of the
// group and the group's first table, and each inner condition equates a
// column of an earlier table of the group (so it fails when that table is
// Null-extended). Other shapes keep their brackets.
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/syntax.h"
#include <functional>
#include <optional>
#include <vector>

namespace wy::db::dialect {

struct JoinStep {
    TableRef::JoinKind kind = TableRef::JoinKind::Inner; // unused for the first step
    const TableRef* table = nullptr;                     // a named table, or a join left in brackets
    const Expr* on = nullptr;                            // null for the first step
};

// Names the FROM position (named tables counted left to right) of the table a
// column reads; nullopt when the column is not one of this FROM clause's.
using ColumnSource = std::function<std::optional<std::size_t>(const Expr& column)>;

std::vector<JoinStep> joinSteps(const TableRef& from, const ColumnSource& sourceOf);

// The column of a source named before the joined table that an expression
// is; null when it is none.
using EarlierColumn = std::function<const ColumnInfo*(const Expr& e)>;

// A table joined on its whole primary key (a view on the key proven for it,
// ViewRows::key) adds at most one row to each row of
// the sources before it: each key column equal, in an AND-term of the
// condition, to a column of one of them, compared as the key keeps its values
// unique (a text key only with a text, and only where the key ignores letter
// case as the comparison does).
bool joinedByItsKey(const Expr* on, const std::string& name, const SchemaObject& table,
                    const EarlierColumn& earlierColumn);

} // namespace wy::db::dialect
