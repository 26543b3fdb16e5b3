#pragma once
// A checksum of values as SQLite stores them: each value's storage class and
// its exact bits (a real's eight bytes, an integer's, a text's or a blob's
// bytes), in order, so that a value rounded differently, stored as another
// class, or moved to another row or column changes it.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace wy::bench {

class StoredChecksum {
public:
    void add(sqlite3_value* value)
    {
        const int type = sqlite3_value_type(value);
        byte(static_cast<unsigned char>(type));
        switch (type) {
        case SQLITE_INTEGER: word(static_cast<std::uint64_t>(sqlite3_value_int64(value))); break;
        case SQLITE_FLOAT: {
            const double real = sqlite3_value_double(value);
            std::uint64_t bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            word(bits);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const auto* data = static_cast<const unsigned char*>(
                type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value)) : sqlite3_value_blob(value));
            const int size = sqlite3_value_bytes(value);
            word(static_cast<std::uint64_t>(size));
            for (int i = 0; i < size; ++i)
                byte(data[i]);
            break;
        }
        default: break;
        }
    }
    // Ends a row, so that a value moved into the next row shows.
    void endRow() { byte(0xff); }
    std::uint64_t value() const { return hash_; }

private:
    void byte(unsigned char b) { hash_ = (hash_ ^ b) * 1099511628211ULL; }
    void word(std::uint64_t w)
    {
        for (int i = 0; i < 8; ++i)
            byte(static_cast<unsigned char>(w >> (8 * i)));
    }

    std::uint64_t hash_ = 14695981039346656037ULL;
};

// The checksum of every value of every row a SELECT gives; *rows counts them.
// False when the statement fails.
inline bool storedChecksum(sqlite3* db, const std::string& select, std::uint64_t* sum, long long* rows = nullptr)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, select.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return false;
    StoredChecksum checksum;
    long long count = 0;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            checksum.add(sqlite3_column_value(statement, c));
        checksum.endRow();
        ++count;
    }
    sqlite3_finalize(statement);
    *sum = checksum.value();
    if (rows)
        *rows = count;
    return rc == SQLITE_DONE;
}

} // namespace wy::bench
