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

// The table that keeps a server's views set aside while a view they read is
// gone (acc_drop_view): the working schema's, or the session's for temp views.
std::string viewStashOf(bool temp);

void readServerObjects(EngineConnection& engine, std::vector<SchemaObject>& objects);

// The Jet type of a server column's type as format_type writes it.
JetType jetTypeOfServerType(std::string_view formatted);

} // namespace wy::db::dialect
