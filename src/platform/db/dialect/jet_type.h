#pragma once
// The Jet type of a column or an expression. Translation depends on it: `+`,
// `&`, comparisons, `/` and assignment conversions all choose by type.
#include "platform/db/ado_types.h"
#include <string_view>

namespace wy::db::dialect {

enum class JetKind {
    Unknown, // no static type (parameters, columns of foreign views)
    Null,    // the Null literal
    Text,
    Memo,
    Boolean, // Yes/No columns, True/False, predicates used as values
    Byte,
    Short,
    Long,
    Single,
    Double,
    Currency,
    Decimal,
    Date,
    Binary,
};

struct JetType {
    JetKind kind = JetKind::Unknown;
    int size = 0; // characters of TEXT(n); 0 when the type has no size
    // A Decimal's digits in all and after the point; 0 for other types.
    int precision = 0;
    int scale = 0;

    bool isText() const { return kind == JetKind::Text || kind == JetKind::Memo; }
    // Numbers, Yes/No included: arithmetic applies to them without conversion.
    bool isNumeric() const;
    bool isInteger() const { return kind == JetKind::Byte || kind == JetKind::Short || kind == JetKind::Long; }
    bool isUnknown() const { return kind == JetKind::Unknown; }

    friend bool operator==(const JetType&, const JetType&) = default;
};

// The Jet type of a declared column type of the account-set vocabulary
// ("TEXT(20)", "CURRENCY", "YESNO" …); Unknown for an empty declaration.
JetType jetTypeOfDeclared(std::string_view declared);

// ADO type code and DefinedSize reported for a value of this type.
ColumnType columnTypeOf(JetType type);

} // namespace wy::db::dialect
