#pragma once
// Statements made partly of stored definitions and operator input (reports)
// run only when they are exactly one SELECT that writes nothing; anything
// else is refused unrun with a clear message. The values of the statement's
// "?" marks never change what it does: they reach SQLite bound, at open, on
// requery and for every page a keyset cursor fetches.
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <vector>

namespace wy::db {

// A list the operator scrolls opens with CursorType::Keyset (read by page).
DbError openQuery(Recordset& rows, const Sql& sql, const std::vector<text::Value>& values, Connection& connection,
                  CursorType cursorType = CursorType::ForwardOnly);

} // namespace wy::db
