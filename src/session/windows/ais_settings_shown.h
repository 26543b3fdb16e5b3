#pragma once
// The account set's settings row read and written as a window asks for it:
// each failure shown in a box.
#include "platform/text/value.h"
#include <QString>

namespace wy::session {

// Reads the first row of MMAisSet into the cache (readAisSetRow). False after
// a failure, which has been shown; the previous cache then stays.
bool LoadAisSet();

// Writes one column of MMAisSet as setAisSetColumns does. False after a
// failure, which has been shown: a column the cache does not hold, or the
// write failing (no row written included).
bool SetAisSet(const QString& name, const text::Value& value);

} // namespace wy::session
