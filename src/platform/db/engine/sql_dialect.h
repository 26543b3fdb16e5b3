#pragma once
// The one translation step every statement passes through before its engine
// prepares it. The connection owns one dialect per engine connection, made
// for that engine. The Access dialect (dialect/) implements it; the
// pass-through dialect hands SQL on as written. Internal to the layer: callers choose a dialect through
// ConnectionOptions (connection.h), which names no engine type.
#include "platform/db/ado_types.h"
#include "platform/db/db_error.h"
#include "platform/db/engine/engine.h"
#include "platform/db/engine/key_order.h"
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wy::db {

// Where writes of an updatable recordset go, and how its rows are identified.
struct UpdateTarget {
    std::string source;                  // table or view named in UPDATE/INSERT/DELETE
    std::vector<std::string> keyColumns; // "rowid" for a table; the base key columns for a view
    int hiddenColumns = 0;               // trailing result columns added for the keys; not shown as fields
};

// The name of the hidden key column k in the result, so that a statement
// around the SELECT can name the keys.
inline std::string hiddenKeyName(int k)
{
    return "wy_key" + std::to_string(k);
}

// One Access statement as the engine runs it.
struct TranslatedStatement {
    // Statements run first, in order, inside the caller's transaction (the steps
    // of a schema change such as CREATE VIEW with its triggers, DROP COLUMN).
    std::vector<std::string> setup;
    // The statement whose rows or change count is the result; empty when the
    // setup steps did all the work.
    std::string main;
    // For a SELECT: the Jet type of each result column where the dialect knows it
    // (expression columns); nullopt where the engine's declared type serves.
    std::vector<std::optional<ColumnType>> columnTypes;
    // For a SELECT opened updatable: where its writes go; nullopt when not updatable.
    std::optional<UpdateTarget> updateTarget;
    // Trailing hidden result columns, named hiddenKeyName(k), that together name
    // each row (the target's keys, or the rowid of each table of a join read by
    // page); 0 when the rows carry no keys.
    int keyColumns = 0;
    // Whether a key may be Null (a view's outer join): where none can, rows
    // are found by "=", which a server's index serves.
    bool keysMayBeNull = true;
    // For a SELECT read by page: its keys and the values it sorts by, with the
    // same parameters as main, whose ORDER BY ends with the keys as this one
    // does (key_order.h); nullopt: the keys are read in one go.
    std::optional<KeyOrder> keyOrder;
    // For a SELECT read by page: main without its ORDER BY, for reading rows
    // by their keys, which places them itself (a server then neither sorts
    // them nor plans the sort); empty where main serves.
    std::string rowsByKey;
    // For a SELECT read by page: a statement that counts its rows without
    // sorting them, with the same parameters, where one exists; empty: the
    // rows are counted through keys or main.
    std::string count;
    // True when the statement changes the schema (the connection drops cached
    // translations and the dialect refreshes its schema cache).
    bool changesSchema = false;

    // The trailing result columns that are not fields.
    const std::string& rowsReadByKey() const { return rowsByKey.empty() ? main : rowsByKey; }
    int hiddenColumns() const { return std::max(keyColumns, updateTarget ? updateTarget->hiddenColumns : 0); }
};

struct TranslateOptions {
    bool updatable = false; // a recordset that may write: add the hidden key columns
    bool paged = false;     // a recordset read by page: add the hidden key columns where rows can be fetched by key
};

class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    // Called once on each new connection of its engine: functions, collations.
    virtual DbError attach(EngineConnection& engine) = 0;
    // Translates one statement. Returns false and fills error when it does not
    // translate (syntax, unknown function, unknown table or column...).
    virtual bool translate(EngineConnection& engine, const std::string& accessSql, const TranslateOptions& options,
                           TranslatedStatement& out, DbError& error) = 0;
    // Rows changed by the last main statement run on db; the Access dialect
    // counts rows that INSTEAD OF triggers wrote, which SQLite reports as 0.
    virtual long long changes(EngineConnection& engine) = 0;
    // A condition with one "?" that holds when the text column equals the
    // parameter exactly, letter case included (a column's NOCASE collation
    // would take "abc" for "ABC").
    virtual std::string exactTextCondition(const std::string& quotedColumn) const = 0;
};

// The dialects of dialect/, which connection.h offers the program.
std::unique_ptr<SqlDialect> makeAccessDialect();
std::unique_ptr<SqlDialect> makePassThroughDialect();

} // namespace wy::db
