#pragma once
// Small wrappers over the SQLite C API for the dialect's own statements.
// Failures throw DialectError with the mapped category.
#include "platform/db/sqlite/sqlite_error.h"
#include "platform/db/sqlite/statement_handle.h"
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace wy::db::dialect {

// Throws the failure rc of a call on db as the layer reports it; lock tells
// whether the call only read (the schema, rows) when it met a lock.
[[noreturn]] void failFromSqlite(sqlite3* db, int rc, LockMet lock = LockMet::Updating);

SqliteStatementHandle prepare(sqlite3* db, std::string_view sql);

std::string columnText(sqlite3_stmt* statement, int column);

} // namespace wy::db::dialect
