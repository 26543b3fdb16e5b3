#pragma once
// Jet's text order: letters compare without regard to ASCII case, Chinese
// characters by their GBK code, which is pinyin order for the common
// characters. Registered as the collation "acc_text", which ORDER BY, GROUP BY
// and MIN/MAX on text use.
#include <string_view>

namespace wy::db::dialect {

inline constexpr std::string_view TextCollation = "acc_text";

// Negative, zero or positive as a sorts before, equal to or after b (UTF-8).
int compareJetText(std::string_view a, std::string_view b);

} // namespace wy::db::dialect
