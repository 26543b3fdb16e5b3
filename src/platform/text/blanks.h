#pragma once
// VB Trim, LTrim and RTrim: only spaces count as blanks; tabs and line breaks
// stay.
#include <QString>

namespace wy::text {

// The text without the spaces at its start (when atStart) and at its end
// (when atEnd).
QString trimBlanks(const QString& text, bool atStart = true, bool atEnd = true);

} // namespace wy::text
