/*
 * Chooses a cache limit from the file's size and the machine's memory, then sets it on an open
 * SQLite connection. The calculation is kept apart from the system and SQLite calls, so it depends
 * on its two arguments alone.
 */
#include "platform/db/page_cache.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace wy::db {

namespace {

constexpr std::int64_t Kibibyte = 1024;
constexpr std::int64_t DefaultKibibytes = 2000; // SQLite's own default
constexpr std::int64_t MostKibibytes = 1024 * 1024;
constexpr std::int64_t LargeSetBytes = std::int64_t(128) * 1024 * 1024;

std::int64_t physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Zero stands for unknown memory, which leaves just the fixed ceiling to apply.
    return pages > 0 && pageSize > 0 ? std::int64_t(pages) * pageSize : 0;
}

} // namespace

std::int64_t pageCacheKibibytes(std::int64_t fileBytes, std::int64_t memoryBytes)
{
    if (fileBytes < LargeSetBytes)
        return DefaultKibibytes;
    const std::int64_t wanted = (fileBytes + fileBytes / 4) / Kibibyte;
    const std::int64_t allowed = memoryBytes > 0 ? std::min(memoryBytes / 8 / Kibibyte, MostKibibytes) : MostKibibytes;
    // A 256 MiB file wants 327680 KiB; with 2 GiB of memory it gets 262144. The outer max keeps a
    // machine with little memory from going below the default.
    return std::max(DefaultKibibytes, std::min(wanted, allowed));
}

namespace {

void setPageCache(sqlite3* db, std::int64_t kibibytes)
{
    // The minus sign makes SQLite read the number as KiB; a positive one would count pages.
    const std::string pragma = "PRAGMA cache_size=-" + std::to_string(kibibytes);
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
}

} // namespace

void sizePageCache(sqlite3* db, std::int64_t fileBytes)
{
    setPageCache(db, pageCacheKibibytes(fileBytes, physicalMemoryBytes()));
}

void sizePageCacheForOnePass(sqlite3* db)
{
    setPageCache(db, DefaultKibibytes);
}

} // namespace wy::db
