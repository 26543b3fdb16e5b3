#include "platform/db/dialect/schema_change.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/sqlite_calls.h"

namespace wy::db::dialect {

namespace {

struct SavedView {
    std::string qualifiedName;
    std::string createSql;
};

constexpr std::string_view StoredPrefix = "CREATE VIEW ";

std::vector<SavedView> savedViews(sqlite3* db)
{
    std::vector<SavedView> views;
    for (const bool temp : {false, true}) {
        StatementHandle list = prepare(db, temp ? "SELECT name, sql FROM sqlite_temp_master WHERE type = 'view'"
                                                : "SELECT name, sql FROM sqlite_master WHERE type = 'view'");
        while (sqlite3_step(list.get()) == SQLITE_ROW) {
            std::string sql = columnText(list.get(), 1);
            // SQLite stores a TEMP view's text without the word TEMP.
            if (temp && sql.compare(0, StoredPrefix.size(), StoredPrefix) == 0)
                sql = "CREATE TEMP VIEW " + sql.substr(StoredPrefix.size());
            views.push_back({(temp ? "\"temp\"." : "\"main\".") + quoteName(columnText(list.get(), 0)), std::move(sql)});
        }
    }
    return views;
}

// Creates what still compiles; a view may need another one created first.
void recreate(sqlite3* db, std::vector<SavedView> pending)
{
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            bool created = false;
            try {
                execute(db, it->createSql);
                created = true;
            } catch (const DialectError&) {
            }
            if (created && compiles(db, "SELECT * FROM " + it->qualifiedName)) {
                it = pending.erase(it);
                progress = true;
                continue;
            }
            if (created)
                execute(db, "DROP VIEW " + it->qualifiedName);
            ++it;
        }
    }
}

} // namespace

void dropColumn(sqlite3* db, const SchemaCache& schema, const AlterTable& statement)
{
    const SchemaObject* table = schema.find(statement.table);
    if (!table || table->isView)
        failMissingObject(statement.table);
    const ColumnInfo* column = table->column(statement.column);
    if (!column)
        fail(ErrorCategory::Other,
             "Field '" + statement.column + "' doesn't exist in table '" + table->name + "'.");
    const std::vector<SavedView> views = savedViews(db);
    execute(db, "SAVEPOINT acc_drop_column");
    try {
        for (const SavedView& view : views)
            execute(db, "DROP VIEW " + view.qualifiedName);
        execute(db, "ALTER TABLE " + table->qualifiedName() + " DROP COLUMN " + quoteName(column->name));
        recreate(db, views);
        execute(db, "RELEASE acc_drop_column");
    } catch (const DialectError&) {
        execute(db, "ROLLBACK TO acc_drop_column");
        execute(db, "RELEASE acc_drop_column");
        throw;
    }
}

} // namespace wy::db::dialect
