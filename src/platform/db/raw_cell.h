#pragma once
// One stored value as SQLite hands it over, the unit a recordset's rows are
// held, compared and written back in.
#include "platform/db/ado_types.h"
#include "platform/text/value.h"

#include <cstdint>
#include <string_view>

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

// A text cell pointing at the text, which must outlive it.
inline RawCell textCell(std::string_view utf8)
{
    RawCell cell;
    cell.kind = RawCell::Kind::Text;
    cell.bytes = utf8.data();
    cell.size = static_cast<int>(utf8.size());
    return cell;
}

// What a cell is, for a copy that hands a reader's cells on: its value as
// stored (ForwardReader::storedValue), and whether writing the value a field
// of the type gives of it stores that very cell (Null, a whole number, a
// Yes/No of -1 or 0, a real, money in ten-thousandths), so that it may be
// written as it stands.
text::Value valueOfCell(const RawCell& cell);
bool storedAsItStands(const RawCell& cell, AdoType type);

} // namespace wy::db
