#pragma once
// The functions that carry Jet's operators and conversions where SQLite's
// differ: acc_cat (&), acc_add (+ of unknown types), acc_num (text used as a
// number), acc_div (/), acc_idiv (\), acc_mod (Mod), acc_pow (^), acc_and,
// acc_or, acc_not (bitwise on numbers), acc_like (LIKE), acc_cv (assignment
// conversion) and acc_row_written (rows written through views).
struct sqlite3;

namespace wy::db::dialect {

// rowsWritten counts the rows the view triggers wrote; it outlives the connection's use.
void registerOperatorFunctions(sqlite3* db, long long* rowsWritten);

} // namespace wy::db::dialect
