#pragma once
// One whole-number setting of a generated set (MMAisSet), read by hand.
#include <sqlite3.h>

#include <string>

namespace wy::bench {

// The column's value; -1 when the file or the column cannot be read.
inline int setSetting(const std::string& file, const char* column)
{
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, (std::string("SELECT ") + column + " FROM MMAisSet").c_str(), -1, &st, nullptr)
                == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

} // namespace wy::bench
