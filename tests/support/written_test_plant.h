#pragma once
// The key to a test's or a benchmark's own statement (db::Sql::Written):
// only tests/ and bench/ include this header (cmake/layer_rules.cmake); the
// program's sources cannot even find it.
#include "platform/db/sql.h"

namespace wy::db {

struct Sql::Written::TestPlant {};

} // namespace wy::db
