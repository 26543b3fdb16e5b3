#pragma once
// Jet's type names in ALTER TABLE … ADD mapped to the declared types of the
// account-set vocabulary.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wy::db::dialect {

// "money" → "CURRENCY REAL", "text(10)" → "TEXT(10) COLLATE NOCASE", "yesno" →
// "YESNO NOT NULL DEFAULT 0" …; nullopt for a name Jet does not know.
std::optional<std::string> declaredTypeOfDdl(std::string_view typeName, const std::vector<long long>& arguments);

} // namespace wy::db::dialect
