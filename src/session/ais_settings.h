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

// Reads the first row of MMAisSet into the cache. False after a failure,
// which has been shown; the previous cache then stays.
bool LoadAisSet();

// Writes one column of MMAisSet as setAisSetColumns does. False after a
// failure, which has been shown: a column the cache does not hold, or the
// write failing (no row written included).
bool SetAisSet(const QString& name, const text::Value& value);

// Writes several columns of MMAisSet in one statement, the values bound, on
// the open shared connection, and when the row was written the values into
// the cache. The table holds one row: a statement that changes none failed.
// Returns the error, not shown: a column the cache does not hold, the
// statement failing, or no row written.
db::DbError setAisSetColumns(const std::vector<std::pair<QString, text::Value>>& values);

} // namespace wy::session
