#pragma once
// A statement through the plain SQLite C API, for the baselines the
// benchmarks measure the layer against.
#include "platform/db/connection.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace wy::bench {

// Opens the file as the layer opens an account set: no mutex (one thread
// at a time), the same busy timeout, SQLite's default page cache. Null when
// it cannot be opened.
inline sqlite3* openAsTheLayer(const std::string& path, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, db::ConnectionOptions{}.busyTimeoutMs);
    return db;
}

// Runs sql; a failure is printed with the statement and gives false.
inline bool execBare(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n  %s\n", message, sql.c_str());
    sqlite3_free(message);
    return false;
}

// Runs sql, handing each row to visit; false when it fails.
template <typename Visit>
bool eachBareRow(sqlite3* db, const std::string& sql, const Visit& visit)
{
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(st)) == SQLITE_ROW)
        visit(st);
    return sqlite3_finalize(st) == SQLITE_OK && ok && step == SQLITE_DONE;
}

} // namespace wy::bench
