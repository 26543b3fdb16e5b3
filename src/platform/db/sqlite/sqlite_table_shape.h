#pragma once
// A table's shape as an SQLite file keeps it: its key, indexes, defaults and
// generated columns from the pragmas, its triggers from the schema table, and
// the CHECKs from the table's own CREATE TABLE text, read by its definitions.
#include "platform/db/engine/engine.h"

#include <string>

namespace wy::db {

DbError readSqliteTableShape(EngineConnection& engine, const std::string& table, TableShape& shape);

} // namespace wy::db
