#pragma once
// acc_first_unkept (platform/db/kept_cells.h), given to every connection.
struct sqlite3;

namespace wy::db {

void registerKeptCells(sqlite3* db);

} // namespace wy::db
