#pragma once
// The key to the program's own schema as it writes it while it runs
// (db::Sql::Written): only the sources of the cores of schema/ and
// accountsets/ include this header (cmake/layer_rules.cmake), never a window.
#include "platform/db/sql.h"

namespace wy::db {

struct Sql::Written::Schema {};

} // namespace wy::db
