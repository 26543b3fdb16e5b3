#pragma once
// The Access dialect's functions on PostgreSQL (acc_format, acc_cat,
// acc_money_sum, acc_text_key …): a script of SQL and PL/pgSQL functions that
// the engine installs into a database, since a plain server has nothing
// compiled in for them.
#include "platform/db/db_error.h"
#include <QString>

namespace wy::db {
class EngineConnection;
} // namespace wy::db

namespace wy::db::postgres {

// Raised whenever the script changes: the engine keeps the version it
// installed in the database and runs the script again when it differs.
inline constexpr int AccessFunctionsVersion = 12;

// The script's text; it may run again over an earlier install.
QString accessFunctionsScript();

// The version of the functions the database holds, 0 for none.
DbError installedAccessFunctionsVersion(EngineConnection& engine, int& version);

// Runs the script where the database holds an older version of it (or none),
// with every other writer held off; the version it installed is what
// acc_functions_version() answers there. A newer version is left as it is
// and refused; a connection that may not install them (a role without the
// right, a read-only connection) is told why and that the database's owner
// installs them.
DbError installAccessFunctions(EngineConnection& engine);

} // namespace wy::db::postgres
