#pragma once
// The tables and views of a database on a PostgreSQL server as the schema
// cache keeps them: the schema the connection works in and its own temp
// schema, Jet types read back from the server's column types, the columns
// that compare without case marked by their collation acc_nocase.
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/engine/engine.h"
#include <string_view>
#include <vector>

namespace wy::db::dialect {

// What forgets a view the session set aside while a view it read is gone
// (acc_drop_view keeps it in the session's own temp table).
std::string forgettingSetAsideView(const std::string& name, bool temp);

void readServerObjects(EngineConnection& engine, std::vector<SchemaObject>& objects);

// The Jet type of a server column's type as format_type writes it.
JetType jetTypeOfServerType(std::string_view formatted);

} // namespace wy::db::dialect
