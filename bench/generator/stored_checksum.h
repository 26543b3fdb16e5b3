#pragma once
// A checksum of values in order, each by its kind and its exact content (a
// real's eight bytes, an integer's, a text's bytes), so that a value rounded
// differently, stored as another class, or moved to another row or column
// changes it. add() takes a value as SQLite stores it; the typed adders let
// the side that reads through the layer add what it shows in the same form.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wy::bench {

// A fee row's change stamp (FStamp) counts the writes that reached the row,
// which two ways of storing the same values need not share: a checksum of
// stored values leaves it out.
inline bool isChangeStamp(sqlite3_stmt* statement, int column)
{
    return std::string_view(sqlite3_column_name(statement, column)) == "FStamp";
}

class StoredChecksum {
public:
    // Every value of the statement's current row but the change stamp, and the row's end.
    void addRow(sqlite3_stmt* statement)
    {
        for (int c = 0; c < sqlite3_data_count(statement); ++c)
            if (!isChangeStamp(statement, c))
                add(sqlite3_column_value(statement, c));
        endRow();
    }

    void add(sqlite3_value* value)
    {
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: integer(sqlite3_value_int64(value)); break;
        case SQLITE_FLOAT: real(sqlite3_value_double(value)); break;
        case SQLITE_TEXT:
            text({reinterpret_cast<const char*>(sqlite3_value_text(value)), std::size_t(sqlite3_value_bytes(value))});
            break;
        case SQLITE_BLOB:
            bytes(SQLITE_BLOB,
                  {static_cast<const char*>(sqlite3_value_blob(value)), std::size_t(sqlite3_value_bytes(value))});
            break;
        default: null(); break;
        }
    }
    void null() { byte(SQLITE_NULL); }
    void integer(std::int64_t v)
    {
        byte(SQLITE_INTEGER);
        word(static_cast<std::uint64_t>(v));
    }
    void real(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        byte(SQLITE_FLOAT);
        word(bits);
    }
    void text(std::string_view utf8) { bytes(SQLITE_TEXT, utf8); }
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
    void bytes(unsigned char kind, std::string_view data)
    {
        byte(kind);
        word(data.size());
        for (const char c : data)
            byte(static_cast<unsigned char>(c));
    }

    std::uint64_t hash_ = 14695981039346656037ULL;
};

} // namespace wy::bench
