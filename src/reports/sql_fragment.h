#pragma once
// The report core builds its statements of the layer's pieces with values.
#include "platform/db/sql_fragment.h"

namespace wy::reports {

using db::SqlFragment;

// A text of a report definition (a field's or an expression's SQL, a
// condition's operator), as a part of the report's statement.
db::Sql definitionSql(const QString& text);

} // namespace wy::reports
