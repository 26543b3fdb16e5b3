/*
 * Reads the schema of an SQLite connection into SchemaObject records: first the tables and views
 * of main and temp, then the columns of one table at a time. The rows pass through eachRow, so a
 * read either reaches its end or throws. The schema versions of main and temp are read separately,
 * as a pair.
 */
#include "platform/db/sqlite/sqlite_catalogue.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/sqlite/sqlite_calls.h"
#include <functional>

namespace wy::db::dialect {

namespace {

// Every row of a statement, or the failure (a lock past the busy timeout
// above all) thrown: a list read only in part must not pass for the schema.
void eachRow(sqlite3* db, sqlite3_stmt* statement, const std::function<void()>& visit)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        visit();
    if (rc != SQLITE_DONE)
        failFromSqlite(db, rc);
}

int readVersion(sqlite3* db, const char* sql)
{
    SqliteStatementHandle statement = prepare(db, sql);
    int version = -1;
    eachRow(db, statement.get(), [&] { version = sqlite3_column_int(statement.get(), 0); });
    return version;
}

} // namespace

void readSqliteColumns(sqlite3* db, SchemaObject& object)
{
    // The schema is named in both lookups below, so that a temp table and a main table of the same
    // name are not mixed up.
    const char* const schemaName = object.isTemp ? "temp" : "main";
    SqliteStatementHandle info =
        prepare(db,
                std::string("SELECT name, type, pk, hidden, \"notnull\" FROM pragma_table_xinfo(")
                    + quoteText(object.name) + ", '" + schemaName + "')");
    // Kept apart until whole: a read that fails leaves the table as it was, to be read again.
    std::vector<ColumnInfo> columns;
    // Counted because only a key of one INTEGER column stands for the rowid. With PRIMARY KEY (a,
    // b) the count is 2, and both columns keep the notNull they were declared with.
    int keyColumns = 0;
    bool integerKey = false;
    eachRow(db, info.get(), [&] {
        // A hidden value of 1 marks a virtual table's hidden column, which SELECT * leaves out
        // too. Generated columns carry 2 or 3 and are kept.
        if (sqlite3_column_int(info.get(), 3) == 1)
            return;
        ColumnInfo column;
        column.name = columnText(info.get(), 0);
        const std::string declared = columnText(info.get(), 1);
        column.type = jetTypeOfDeclared(declared);
        column.declared = true;
        // The one-based place in the key, 0 outside it: PRIMARY KEY (b, a) gives b 1 and a 2.
        column.primaryKey = sqlite3_column_int(info.get(), 2);
        column.notNull = sqlite3_column_int(info.get(), 4) != 0;
        // The declared type must be the whole word INTEGER: a key declared INT is an ordinary
        // column to SQLite and may hold Null.
        integerKey = integerKey || (column.primaryKey > 0 && sameName(declared, "INTEGER"));
        const char* collation = nullptr;
        if (const int rc = sqlite3_table_column_metadata(db, schemaName, object.name.c_str(), column.name.c_str(),
                                                         nullptr, &collation, nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            failFromSqlite(db, rc);
        column.nocase = collation && sameName(collation, "NOCASE");
        keyColumns += column.primaryKey > 0;
        columns.push_back(std::move(column));
    });
    // INTEGER PRIMARY KEY names the rowid, never Null.
    if (keyColumns == 1 && integerKey)
        for (ColumnInfo& column : columns)
            column.notNull = column.notNull || column.primaryKey > 0;
    object.columns = std::move(columns);
}

SchemaVersion readSqliteSchemaVersion(sqlite3* db)
{
    return {readVersion(db, "PRAGMA main.schema_version"), readVersion(db, "PRAGMA temp.schema_version")};
}

void readSqliteObjects(sqlite3* db, std::vector<SchemaObject>& objects)
{
    // Objects are appended, main before temp, and the list is not cleared first.
    for (const bool temp : {false, true}) {
        SqliteStatementHandle list =
            prepare(db,
                    temp ? "SELECT type, name, sql FROM sqlite_temp_master WHERE type IN ('table','view')"
                         : "SELECT type, name, sql FROM sqlite_master WHERE type IN ('table','view')");
        eachRow(db, list.get(), [&] {
            const std::string type = columnText(list.get(), 0);
            std::string name = columnText(list.get(), 1);
            // A prefix test, as rfind from position 0 can match only there. SQLite reserves such
            // names for its own tables.
            if (type == "table" && name.rfind("sqlite_", 0) == 0)
                return;
            SchemaObject object;
            object.name = std::move(name);
            object.isView = type == "view";
            object.isTemp = temp;
            // The closing dot is included, so the qualifier can stand directly before a quoted
            // name.
            object.qualifier = temp ? "\"temp\"." : "\"main\".";
            object.rowid = object.isView ? "" : "rowid";
            object.sql = columnText(list.get(), 2);
            // A view counts as read from the start although its columns are still empty, while a
            // table waits for readSqliteColumns, which does not touch this flag itself.
            object.columnsRead = object.isView;
            objects.push_back(std::move(object));
        });
    }
}

} // namespace wy::db::dialect
