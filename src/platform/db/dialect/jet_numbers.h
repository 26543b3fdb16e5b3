#pragma once
// Numbers as Jet reads them from texts and writes them as texts.
#include <optional>
#include <string>
#include <string_view>

namespace wy::db::dialect {

// The whole text must be a number: blanks around, a sign, digits with one ".",
// an exponent with E or D; "13." and ".5" are numbers. Nullopt otherwise.
std::optional<double> parseJetNumber(std::string_view text);

// VB's text of a whole number and of a double (at most 15 significant digits).
std::string integerText(long long value);
std::string doubleText(double value);

} // namespace wy::db::dialect
