#pragma once
// A statement through the plain SQLite C API, for the baselines the
// benchmarks measure the layer against.
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace wy::bench {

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

} // namespace wy::bench
