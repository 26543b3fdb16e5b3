#pragma once
// The Access dialect's functions on PostgreSQL (acc_format, acc_cat,
// acc_money_sum, acc_text_key …): a script of SQL and PL/pgSQL functions that
// the engine installs into a database, since a plain server has nothing
// compiled in for them.
#include <QString>

namespace wy::db::postgres {

// Raised whenever the script changes: the engine keeps the version it
// installed in the database and runs the script again when it differs.
inline constexpr int AccessFunctionsVersion = 1;

// The script's text; it may run again over an earlier install.
QString accessFunctionsScript();

} // namespace wy::db::postgres
