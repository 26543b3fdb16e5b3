#pragma once
// The size of SQLite's page cache for an account-set file. SQLite's default of
// 2 MB holds a small set whole but misses a large one on every pass over a
// period's fee rows; the cache takes memory only as pages are read, so a limit
// that fits the file costs a small set nothing. Internal to the layer.
#include <cstdint>

struct sqlite3;

namespace wy::db {

// The cache limit in KiB for a file of the given size: the file with room to
// grow, within an eighth of the machine's memory and 1 GiB, never below
// SQLite's default.
std::int64_t pageCacheKibibytes(std::int64_t fileBytes, std::int64_t memoryBytes);

// Sets the limit on the connection for the file it opened.
void sizePageCache(sqlite3* db, std::int64_t fileBytes);

} // namespace wy::db
