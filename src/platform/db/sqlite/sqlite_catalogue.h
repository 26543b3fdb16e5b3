#pragma once
// The tables and views of an SQLite database as the schema cache keeps them:
// main and temp, each column's declared type, key position and collation.
#include "platform/db/dialect/schema_cache.h"
#include <vector>

struct sqlite3;

namespace wy::db::dialect {

SchemaVersion readSqliteSchemaVersion(sqlite3* db);
// The objects, the tables' columns left to readSqliteColumns (a statement a
// table); views get theirs when described.
void readSqliteObjects(sqlite3* db, std::vector<SchemaObject>& objects);
void readSqliteColumns(sqlite3* db, SchemaObject& table);

} // namespace wy::db::dialect
