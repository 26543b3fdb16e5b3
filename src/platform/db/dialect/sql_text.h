#pragma once
// Quoting of names and texts in the SQLite SQL the dialect writes.
#include <string>
#include <string_view>

namespace wy::db::dialect {

std::string quoteName(std::string_view name); // "name", inner quotes doubled
std::string quoteText(std::string_view text); // 'text', inner quotes doubled

} // namespace wy::db::dialect
