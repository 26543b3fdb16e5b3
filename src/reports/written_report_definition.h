#pragma once
// The key to a report definition's own SQL (db::Sql::Written): only the
// sources of the report core include this header (cmake/layer_rules.cmake),
// through reports::definitionSql.
#include "platform/db/sql.h"

namespace wy::db {

struct Sql::Written::ReportDefinition {};

} // namespace wy::db
