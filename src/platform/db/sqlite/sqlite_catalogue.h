#pragma once
// The tables and views of an SQLite database as the schema cache keeps them:
// main and temp, each column's declared type, key position and collation.
#include "platform/db/dialect/schema_cache.h"
#include <vector>

struct sqlite3;

namespace wy::db::dialect {

SchemaVersion readSqliteSchemaVersion(sqlite3* db);
// The objects with their columns; views get theirs when described.
void readSqliteObjects(sqlite3* db, std::vector<SchemaObject>& objects);

} // namespace wy::db::dialect
