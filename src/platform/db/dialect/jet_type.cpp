/*
 * Translates between declared column types, Jet types and ADO column types. A declaration is first
 * read as an ADO column type and then mapped to a Jet kind; columnTypeOf goes the other way and
 * fills in the sizes. The two are not exact inverses, since kinds without an ADO type of their own
 * come back as text.
 */
#include "platform/db/dialect/jet_type.h"

namespace wy::db::dialect {

bool JetType::isNumeric() const
{
    // Date, Null and Unknown fall under the default and so do not count as numeric.
    switch (kind) {
    case JetKind::Boolean:
    case JetKind::Byte:
    case JetKind::Short:
    case JetKind::Long:
    case JetKind::Single:
    case JetKind::Double:
    case JetKind::Currency:
    case JetKind::Decimal: return true;
    default: return false;
    }
}

JetType jetTypeOfDeclared(std::string_view declared)
{
    const ColumnType column = columnTypeFromDeclared(declared);
    // Only Text keeps the defined size, and only Decimal keeps precision and scale; its 0 fills
    // the size position before them.
    switch (column.type) {
    case AdoType::SmallInt: return {JetKind::Short};
    case AdoType::Integer: return {JetKind::Long};
    case AdoType::Single: return {JetKind::Single};
    case AdoType::Double: return {JetKind::Double};
    case AdoType::Currency: return {JetKind::Currency};
    case AdoType::Date: return {JetKind::Date};
    case AdoType::Boolean: return {JetKind::Boolean};
    case AdoType::UnsignedTinyInt: return {JetKind::Byte};
    case AdoType::Numeric: return {JetKind::Decimal, 0, column.precision, column.scale};
    case AdoType::VarWChar: return {JetKind::Text, column.definedSize};
    case AdoType::LongVarWChar: return {JetKind::Memo};
    case AdoType::LongVarBinary: return {JetKind::Binary};
    case AdoType::Empty: break;
    }
    // Empty ends up here, so a column without a recognised type is Unknown.
    return {JetKind::Unknown};
}

ColumnType columnTypeOf(JetType type)
{
    switch (type.kind) {
    case JetKind::Boolean: return {AdoType::Boolean, 2};
    case JetKind::Byte: return {AdoType::UnsignedTinyInt, 1};
    case JetKind::Short: return {AdoType::SmallInt, 2};
    case JetKind::Long: return {AdoType::Integer, 4};
    case JetKind::Single: return {AdoType::Single, 4};
    case JetKind::Double: return {AdoType::Double, 8};
    case JetKind::Currency: return {AdoType::Currency, 8};
    case JetKind::Decimal: return {AdoType::Numeric, 19, type.precision, type.scale};
    case JetKind::Date: return {AdoType::Date, 8};
    case JetKind::Memo: return {AdoType::LongVarWChar, 536870910};
    case JetKind::Binary: return {AdoType::LongVarBinary, 2147483647};
    // A Text with a size of 50 keeps 50; one without a positive size gets 255.
    case JetKind::Text: return {AdoType::VarWChar, type.size > 0 ? type.size : 255};
    case JetKind::Unknown:
    case JetKind::Null: break;
    }
    // Unknown and Null still need a column type, so both are presented as text of 255.
    return {AdoType::VarWChar, 255};
}

} // namespace wy::db::dialect
