#pragma once
// ADO type codes the program tests, and the declared-type vocabulary of the
// account-set files that maps to them.
#include <string_view>

namespace wy::db {

enum class AdoType : int {
    Empty = 0,
    SmallInt = 2,         // SHORT
    Integer = 3,          // LONG, INTEGER
    Single = 4,           // SINGLE
    Double = 5,           // DOUBLE
    Currency = 6,         // CURRENCY, MONEY
    Date = 7,             // DATETIME
    Boolean = 11,         // YESNO
    UnsignedTinyInt = 17, // BYTE
    Numeric = 131,        // DECIMAL
    VarWChar = 202,       // TEXT(n)
    LongVarWChar = 203,   // MEMO, LONGTEXT
    LongVarBinary = 205,  // LONGBINARY
};

// Whether a field's type code is a number's: whole (with the 64-bit 20),
// floating point, currency or decimal.
constexpr bool isNumberTypeCode(int code)
{
    switch (code) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 17:
    case 20:
    case 131: return true;
    default: return false;
    }
}

struct ColumnType {
    AdoType type = AdoType::VarWChar;
    int definedSize = 255;
    // A Decimal's digits in all and after the point; 0 for other types.
    int precision = 0;
    int scale = 0;
    bool operator==(const ColumnType&) const = default;
};

// Maps a declared column type by its first word ("TEXT(20) COLLATE NOCASE" →
// VarWChar, 20; "CURRENCY REAL" → Currency, 8; "DECIMAL BLOB(28,4)" or
// "DECIMAL(28,4)" → Numeric, 19, precision 28, scale 4, a Decimal without
// them being Jet's 18 and 0). Nullopt-like Empty type for an empty or unknown
// declaration.
ColumnType columnTypeFromDeclared(std::string_view declared);

} // namespace wy::db
