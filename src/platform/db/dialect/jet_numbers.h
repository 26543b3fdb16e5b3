#pragma once
// Numbers as Jet reads them from texts.
#include <optional>
#include <string_view>

namespace wy::db::dialect {

// The whole text must be a number: blanks around, a sign, digits with one ".",
// an exponent with E or D; "13." and ".5" are numbers. Nullopt otherwise.
std::optional<double> parseJetNumber(std::string_view text);

} // namespace wy::db::dialect
