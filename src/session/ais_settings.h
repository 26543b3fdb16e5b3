#pragma once
// Loading the account set's settings row into the cache, and writing one
// setting back. Both run on the shared connection, inside the caller's
// transaction when one is open.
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

// Writes one column of MMAisSet (one row, no WHERE) and, when the statement
// succeeds, the value into the cache. False after a failure, which has been
// shown: a column the cache does not hold, or the statement failing.
bool SetAisSet(const QString& name, const text::Value& value);

// Writes several columns of MMAisSet in one statement, the values bound, on
// the open shared connection, and when the row was written the values into
// the cache. The table holds one row: a statement that changes none failed.
// Returns the error, not shown: a column the cache does not hold, the
// statement failing, or no row written.
db::DbError setAisSetColumns(const std::vector<std::pair<QString, text::Value>>& values);

// The statement SetAisSet runs for a column of the given ADO type. Text
// values are quoted (quotes doubled) for every type, so that no value can
// change the statement; numbers and yes/no values of number columns are
// written bare.
QString setAisSetStatement(const QString& name, int type, const text::Value& value);

} // namespace wy::session
