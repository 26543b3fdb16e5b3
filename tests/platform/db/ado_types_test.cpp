/*
 * Feeds declared column types to columnTypeFromDeclared one at a time and compares the type code,
 * defined size, precision and scale that come back with those written in the table of cases.
 */
#include "platform/db/ado_types.h"

#include <gtest/gtest.h>

namespace wy::db {
namespace {

// Rows that leave out the last two values expect precision and scale 0, so a mapping that fills
// them for another type than a decimal fails.
struct DeclaredCase {
    const char* declared;
    AdoType type;
    int definedSize;
    int precision = 0; // a Decimal's
    int scale = 0;
};

class DeclaredType : public ::testing::TestWithParam<DeclaredCase> {};

TEST_P(DeclaredType, MapsToTheAdoCodeAndSize)
{
    const ColumnType type = columnTypeFromDeclared(GetParam().declared);
    EXPECT_EQ(type.type, GetParam().type) << GetParam().declared;
    EXPECT_EQ(type.definedSize, GetParam().definedSize) << GetParam().declared;
    EXPECT_EQ(type.precision, GetParam().precision) << GetParam().declared;
    EXPECT_EQ(type.scale, GetParam().scale) << GetParam().declared;
}

// A bare "TEXT" expects 255, while "text (1) COLLATE NOCASE" expects 1 in spite of its case, the
// blank and the collation. "DECIMAL(18,4)" expects precision 18 and scale 4, a bare "DECIMAL" 18
// and 0. "LONGER" must give Empty although it begins with LONG, so whole words have to match.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, DeclaredType,
    ::testing::Values(
        DeclaredCase{"TEXT(20)", AdoType::VarWChar, 20}, DeclaredCase{"text (1) COLLATE NOCASE", AdoType::VarWChar, 1},
        DeclaredCase{"TEXT", AdoType::VarWChar, 255},
        DeclaredCase{"LONGTEXT COLLATE NOCASE", AdoType::LongVarWChar, 536870910},
        DeclaredCase{"MEMO TEXT", AdoType::LongVarWChar, 536870910}, DeclaredCase{"BYTE", AdoType::UnsignedTinyInt, 1},
        DeclaredCase{"SHORT", AdoType::SmallInt, 2}, DeclaredCase{"LONG", AdoType::Integer, 4},
        DeclaredCase{"INTEGER", AdoType::Integer, 4}, DeclaredCase{"SINGLE", AdoType::Single, 4},
        DeclaredCase{"DOUBLE", AdoType::Double, 8}, DeclaredCase{"CURRENCY REAL", AdoType::Currency, 8},
        DeclaredCase{"DECIMAL(18,4)", AdoType::Numeric, 19, 18, 4},
        DeclaredCase{"DECIMAL BLOB(28, 28)", AdoType::Numeric, 19, 28, 28},
        DeclaredCase{"DECIMAL", AdoType::Numeric, 19, 18, 0}, DeclaredCase{"DATETIME", AdoType::Date, 8},
        DeclaredCase{"YESNO", AdoType::Boolean, 2}, DeclaredCase{"LONGBINARY", AdoType::LongVarBinary, 1073741823},
        // Words outside the vocabulary leave the type to the values.
        DeclaredCase{"", AdoType::Empty, 0}, DeclaredCase{"VARCHAR(10)", AdoType::Empty, 0},
        DeclaredCase{"LONGER", AdoType::Empty, 0}));

} // namespace
} // namespace wy::db
