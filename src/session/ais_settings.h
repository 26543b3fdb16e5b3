#pragma once
// Loading the account set's settings row into the cache, and writing
// settings back, on the shared connection: each write is a write of its own
// (db::WriteSteps), its values bound.
#include "platform/db/db_error.h"
#include "platform/text/value.h"
#include "session/ais_settings_cache.h"
#include <QString>
#include <utility>
#include <vector>

namespace wy::session {

// Reads the first row of MMAisSet into the cache, on the open shared
// connection. Empty on success, else the failure as the operator is told it;
// the previous cache then stays. (session/windows/ais_settings_shown.h shows it.)
QString readAisSetRow();

// readAisSetRow under a hold of its own on the shared connection: empty on
// success, else the failure (the opening's included).
QString loadAisSet();

// Writes several columns of MMAisSet in one statement, the values bound, on
// the open shared connection, and when the row was written the values into
// the cache. The table holds one row: a statement that changes none failed.
// Returns the error, not shown: a column the cache does not hold, the
// statement failing, or no row written.
db::DbError setAisSetColumns(const std::vector<std::pair<QString, text::Value>>& values);

} // namespace wy::session
