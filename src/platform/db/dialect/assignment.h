#pragma once
// Jet converts every value written to a column to the column's type, or fails
// the statement ("Data type mismatch"): money is rounded to four decimals,
// dates take the canonical text form, Yes/No becomes -1 or 0.
#include "platform/db/dialect/jet_type.h"
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/sql_target.h"
#include <string>

namespace wy::db::dialect {

// The SQL that writes value (of static type `source`) into the column: the
// value itself when no conversion can change it, otherwise a call of acc_cv in
// the engine's form; money as the engine keeps it (SqlTarget::keptMoney).
std::string assignmentConversion(const SqlTarget& sql, const std::string& value, JetType source,
                                 const ColumnInfo& column);

// The code acc_cv takes for a target type (the ADO type code); 0 when values
// are stored as given.
int conversionCode(JetType target);

} // namespace wy::db::dialect
