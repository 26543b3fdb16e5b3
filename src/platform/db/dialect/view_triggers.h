#pragma once
// The INSTEAD OF triggers that carry writes through a view to its base table.
// They are TEMP triggers of the connection: made from the view as it stands
// whenever the schema changes, so they never go stale and never touch the
// shared file.
#include "platform/db/dialect/schema_cache.h"
#include <string>
#include <vector>

struct sqlite3;

namespace wy::db::dialect {

struct TriggerDefinition {
    std::string name;
    std::string text;  // the statement as SQLite stores it: "CREATE TRIGGER …"
};

// UPDATE for every view with writes; DELETE as well for single-table views.
std::vector<TriggerDefinition> viewTriggers(const SchemaObject& view, const SchemaObject& base);

// Names of the dialect's triggers, so stale ones can be found and dropped.
bool isViewTriggerName(std::string_view name);

// Drops stale triggers and creates missing ones for every view of the cache
// whose triggers are not current. Returns true when the temp schema changed.
bool maintainViewTriggers(sqlite3* db, SchemaCache& cache);

} // namespace wy::db::dialect
