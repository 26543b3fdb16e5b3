#pragma once
// The Access dialect on an SQLite handle: its functions (function_catalog.h)
// and its text order, the collation acc_text (text_collation.h), which the
// account set's indexes are built with.
struct sqlite3;

namespace wy::db::dialect {

void registerAccessFunctions(sqlite3* db);
void registerTextCollation(sqlite3* db);

} // namespace wy::db::dialect
