/*
 * Replaces a null field value by a default chosen from the column's type; other values pass
 * through unchanged.
 */
#include "services/nz_field.h"

#include "platform/db/field.h"

namespace wy::services {

wy::text::Value NzField(wy::db::AdoType type, const wy::text::Value& value)
{
    using wy::db::AdoType;
    if (!value.isNull())
        return value;
    switch (type) {
    case AdoType::Date:
    // A null date becomes an empty text, not a date, so callers must not expect the Date kind
    // back.
    case AdoType::VarWChar: return wy::text::Value(QString());
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency: return wy::text::Value(0);
    case AdoType::Boolean: return wy::text::Value(false);
    default: return wy::text::Value();
    }
}

wy::text::Value NzField(const wy::db::Field& field)
{
    return NzField(field.type(), field.value());
}

} // namespace wy::services
