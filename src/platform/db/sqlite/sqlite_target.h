#pragma once
// The SQL the translator writes for SQLite (dialect/sql_target.h).
#include "platform/db/dialect/sql_target.h"

namespace wy::db::dialect {

const SqlTarget& sqliteTarget();

} // namespace wy::db::dialect
