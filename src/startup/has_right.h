#pragma once
// The rights check: whether a rights string (KEY=VALUE entries joined by ",")
// grants a key. Only the exact value "T" grants; "ALL=T" grants every key.
#include <QString>

namespace wy::startup {

bool HasRight(const QString& key, const QString& rights);
// The logged-in operator's right.
bool HasRight(const QString& key);

// The refusal message for a function: "您无“" + name + "”权限！".
QString refusalMessage(const QString& functionName);

} // namespace wy::startup
