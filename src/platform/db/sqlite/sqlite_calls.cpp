/*
 * Wraps SQLite calls so that a failure leaves as an exception instead of a return code, and a
 * compiled statement belongs to a handle from the start.
 */
#include "platform/db/sqlite/sqlite_calls.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/sqlite/sqlite_error.h"

namespace wy::db::dialect {

void failFromSqlite(sqlite3* db, int rc, LockMet lock)
{
    const DbError error = errorFromSqlite(db, rc, lock);
    fail(error.category, error.description.toStdString());
}

SqliteStatementHandle prepare(sqlite3* db, std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length is passed because a string_view need not end in NUL. With no tail pointer given,
    // anything after the first statement goes unnoticed.
    const int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &statement, nullptr);
    SqliteStatementHandle handle(statement);
    if (rc != SQLITE_OK)
        failFromSqlite(db, rc);
    return handle;
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

} // namespace wy::db::dialect
