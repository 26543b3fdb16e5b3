#pragma once
// The key to a statement a developer types into the shell
// (db::Sql::Written): only the shell's own sources include this header
// (cmake/layer_rules.cmake).
#include "platform/db/sql.h"

namespace wy::db {

struct Sql::Written::DeveloperShell {};

} // namespace wy::db
