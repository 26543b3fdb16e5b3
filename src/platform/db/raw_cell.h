#pragma once
// One stored value as SQLite hands it over, the unit a recordset's rows are
// kept, compared and written back in.
#include <cstdint>

namespace wy::db {

struct RawCell {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    bool tenThousandths = false; // Real stored as money: integer holds it in ten-thousandths, exactly
    std::int64_t integer = 0;
    double real = 0;
    const char* bytes = nullptr; // Text (UTF-8) and Blob; valid while the row is unchanged
    int size = 0;
};

} // namespace wy::db
