#pragma once
// A field's value with a default for Null, chosen by the field's type: the
// computations and printed texts that read fields never meet Null.
#include "platform/db/ado_types.h"
#include "platform/text/value.h"

namespace wy::db {
class Field;
} // namespace wy::db

namespace wy::services {

// Not Null: the value itself. Null: "" for dates and texts, 0 for numbers and
// money, false for yes/no, Empty for every other type.
wy::text::Value NzField(wy::db::AdoType type, const wy::text::Value& value);

// The field's value in the current row of its recordset, as above.
wy::text::Value NzField(const wy::db::Field& field);

} // namespace wy::services
