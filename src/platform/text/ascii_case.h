#pragma once
// Access compares names and key texts without regard to the case of ASCII
// letters; other letters keep their case.
#include <QString>

namespace wy::text {

// The text with ASCII letters in lower case, the rest as is.
QString asciiFolded(QString text);

} // namespace wy::text
