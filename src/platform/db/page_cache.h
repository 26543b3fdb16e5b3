#pragma once
// The size of SQLite's page cache for an account-set file. SQLite's default of
// 2 MB misses a large set's pages on every pass over a period's fee rows, so a
// large set gets a cache that fits it. A small set keeps the default: its
// pages stay in the system's file cache, and filling a large cache costs fresh
// memory that a single pass over the rows (opening a recordset) pays for
// without reading any page twice. Internal to the layer.
#include <cstdint>

struct sqlite3;

namespace wy::db {

// The cache limit in KiB for a file of the given size: for a set of 128 MB and
// more the file with room to grow, within an eighth of the machine's memory and
// 1 GiB; SQLite's default otherwise.
std::int64_t pageCacheKibibytes(std::int64_t fileBytes, std::int64_t memoryBytes);

// Sets the limit on the connection for the file it opened.
void sizePageCache(sqlite3* db, std::int64_t fileBytes);

// SQLite's default limit, for a connection that reads each page once (a copy
// or a check of the whole file), whatever the file's size.
void sizePageCacheForOnePass(sqlite3* db);

} // namespace wy::db
