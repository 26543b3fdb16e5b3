#pragma once
// The program's registry values, under its own key (RegKeyPath). The main
// window keeps its position there. Values are texts; a caller that wants a
// number checks the text itself, so that a damaged value can fall back.
#include <QString>

namespace wy::session {

// The stored text, or defaultValue when the value is missing or unreadable.
QString RegGetString(const QString& valueName, const QString& defaultValue);
// True when written.
bool RegSetString(const QString& valueName, const QString& data);

} // namespace wy::session
