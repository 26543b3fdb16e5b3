#pragma once
// Quoting of names and texts in the SQLite SQL the dialect writes.
#include <string>
#include <string_view>
#include <vector>

namespace wy::db::dialect {

std::string quoteName(std::string_view name);                 // "name", inner quotes doubled
std::string quoteText(std::string_view text);                 // 'text', inner quotes doubled
std::string commaList(const std::vector<std::string>& items); // "a, b, c"
bool isParameter(const std::string& sql);                     // ?1, ?2, … as the translator writes them

} // namespace wy::db::dialect
