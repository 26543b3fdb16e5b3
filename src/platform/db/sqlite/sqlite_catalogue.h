#pragma once
// The tables and views of an SQLite database as the schema cache keeps them:
// main and temp, each column's declared type, key position and collation.
#include "platform/db/dialect/access_engine.h"
#include "platform/db/dialect/schema_cache.h"
#include <vector>

struct sqlite3;

namespace wy::db::dialect {

SchemaVersion readSqliteSchemaVersion(sqlite3* db);
// The objects, the tables' columns now or (WhenFound) left to
// readSqliteColumns; views get theirs when described.
void readSqliteObjects(sqlite3* db, std::vector<SchemaObject>& objects, ColumnsRead when);
void readSqliteColumns(sqlite3* db, SchemaObject& table);

} // namespace wy::db::dialect
