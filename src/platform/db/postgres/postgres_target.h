#pragma once
// The SQL the translator writes for PostgreSQL (dialect/sql_target.h).
#include "platform/db/dialect/sql_target.h"

namespace wy::db::dialect {

const SqlTarget& postgresTarget();

} // namespace wy::db::dialect
