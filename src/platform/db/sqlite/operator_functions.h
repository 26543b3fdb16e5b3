#pragma once
// The functions that carry Jet's operators and conversions where SQLite's
// differ: acc_cat (&), acc_add (+ of unknown types), acc_whole_checked
// (whole-number arithmetic past 64 bits), acc_num (text used as a number),
// acc_div (/), acc_idiv (\), acc_mod (Mod), acc_pow (^), acc_and, acc_or,
// acc_xor, acc_eqv, acc_imp, acc_not (bitwise on numbers), acc_like (LIKE),
// acc_cv (assignment conversion), acc_rounded_format (Format to decimals read
// back as a number), acc_date_add (a date plus days) and acc_date_diff (days
// between dates).
struct sqlite3;

namespace wy::db::dialect {

void registerOperatorFunctions(sqlite3* db);

} // namespace wy::db::dialect
