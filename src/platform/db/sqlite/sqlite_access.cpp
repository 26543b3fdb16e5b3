// The SQLite engine's answers to the Access dialect (dialect/access_engine.h).
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/function_catalog.h"
#include "platform/db/dialect/text_collation.h"
#include "platform/db/sqlite/money_aggregates.h"
#include "platform/db/sqlite/operator_functions.h"
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/db/sqlite/sqlite_catalogue.h"
#include "platform/db/sqlite/sqlite_engine.h"
#include "platform/db/sqlite/sqlite_target.h"
#include <sqlite3.h>

namespace wy::db {

namespace dialect {

namespace {

void callScalar(sqlite3_context* context, int count, sqlite3_value** values)
{
    // The user data is the catalogue entry whose address registerAccessFunctions passed in.
    const auto* function = static_cast<const AccessFunction*>(sqlite3_user_data(context));
    // Functions are registered with -1, any number of arguments, so SQLite does not check the
    // count. It is tested before the body runs because Arguments indexes the array without a
    // bounds check.
    if (count < function->minArgs || count > function->maxArgs) {
        sqlite3_result_error(context, raised::InvalidCall.data(), int(raised::InvalidCall.size()));
        return;
    }
    guarded(context, [&] { setResult(context, function->body(Arguments(count, values))); });
}

int collate(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // SQLite gives lengths in bytes and does not promise a closing NUL, so both views are built
    // from pointer and length.
    return compareJetText(std::string_view(static_cast<const char*>(a), std::size_t(lengthA)),
                          std::string_view(static_cast<const char*>(b), std::size_t(lengthB)));
}

} // namespace

void registerAccessFunctions(sqlite3* db)
{
    for (auto part : {textFunctions(), numberFunctions(), dateFunctions(), conversionFunctions()}) {
        // Taken by reference because the entry's own address goes to SQLite as user data: the
        // entries must outlive the connection's use of them, and a loop copy would leave
        // callScalar a dangling pointer.
        for (const AccessFunction& function : part) {
            if (function.form != FunctionForm::Scalar)
                continue;
            // The deterministic flag lets SQLite reuse a result for equal arguments, so an entry
            // whose answer can change between calls must not claim it.
            const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
            sqlite3_create_function_v2(db, function.sqlName().c_str(), -1, flags,
                                       const_cast<AccessFunction*>(&function), callScalar, nullptr, nullptr, nullptr);
        }
    }
}

void registerTextCollation(sqlite3* db)
{
    // Called from the engine's constructor, ahead of attachAccess, so that indexes built with this
    // collation can be used even on a connection without the Access functions.
    sqlite3_create_collation_v2(db, TextCollation.data(), SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace dialect

DbError SqliteEngine::attachAccess()
{
    // A double-quoted name that names nothing must fail, not turn into a text.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    dialect::registerAccessFunctions(db_);
    dialect::registerOperatorFunctions(db_);
    dialect::registerMoneyAggregates(db_);
    return {};
}

// This and the two readers below have no DbError to return: a failed read leaves as an exception
// that the caller must expect.
dialect::SchemaVersion SqliteEngine::accessSchemaVersion()
{
    return dialect::readSqliteSchemaVersion(db_);
}

void SqliteEngine::readAccessObjects(std::vector<dialect::SchemaObject>& objects)
{
    dialect::readSqliteObjects(db_, objects);
}

void SqliteEngine::readAccessColumns(dialect::SchemaObject& table)
{
    dialect::readSqliteColumns(db_, table);
}

const dialect::SqlTarget& SqliteEngine::sqlTarget() const
{
    return dialect::sqliteTarget();
}

} // namespace wy::db
