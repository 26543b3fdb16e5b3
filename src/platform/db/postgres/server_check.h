#pragma once
// A CHECK of the template's tables in PostgreSQL's words: names quoted,
// SQLite's char(), trim() and replace() and its GLOB (an anchored ~) written
// as the server writes them.
#include "platform/db/dialect/tokenizer.h"

#include <string>
#include <vector>

namespace wy::db::postgres {

// The tokens inside CHECK's parentheses as the server's expression. A bare
// word other than an operator names one of the table's columns. Throws
// ServerDdlError for anything else.
std::string serverCheck(const std::vector<dialect::Token>& expression, const std::vector<std::string>& columns);

} // namespace wy::db::postgres
