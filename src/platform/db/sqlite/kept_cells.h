#pragma once
// acc_row_digest, acc_row_digest_on and acc_rows_digest
// (platform/db/kept_cells.h), given to every connection.
struct sqlite3;

namespace wy::db {

void registerKeptCells(sqlite3* db);

} // namespace wy::db
