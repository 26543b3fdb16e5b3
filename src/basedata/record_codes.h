#pragma once
// The key the record editor proposes when it opens again for the next row:
// the digits at the end of the last key counted up, their width kept.
#include <QString>

namespace wy::basedata {

// A009 → A010, 0099 → 0100, 999 → 1000, L1-9 → L1-10; a key without
// trailing digits (B12C) or an empty one stays as it is.
QString nextCode(const QString& code);

// The inverse, so that a key refused for another reason than its existence
// shows again as typed after nextCode: A010 → A009. A key whose trailing
// digits are all 0 has no predecessor and stays as it is.
QString previousCode(const QString& code);

} // namespace wy::basedata
