#pragma once
// One step of a table-driven dialect test: a statement and what it must give.
// Expected results: "ok"; "" (the outcome does not matter, as for a DROP VIEW
// the fee-view builder ignores); "error: <category>[: part of the text]";
// "count: n" rows; "names: a, b" and "types: 202, 6" (ADO codes) of the
// result columns; "changes: n"; or the rows as text ("a, b; c, d", Null as
// NULL, texts quoted). A statement that starts with "sqlite:" goes straight to
// SQLite, to look at the stored data.
#include "dialect_db.h"
#include <string>

namespace wy::db::test {

struct Step {
    std::string sql;
    std::string expected;
};

void checkStep(DialectDb& db, const Step& step);

} // namespace wy::db::test
