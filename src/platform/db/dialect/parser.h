#pragma once
// Parses one Access (Jet 4.0) statement with Jet's operator precedence.
#include "platform/db/dialect/syntax.h"
#include <string_view>

namespace wy::db::dialect {

// Throws DialectError: syntax for text outside the language, "Characters found
// after end of SQL statement." for anything after the statement and its one
// optional closing ";".
Statement parseStatement(std::string_view sql);

} // namespace wy::db::dialect
