/*
 * Works on its own copy, shifting A to Z up by 32.
 */
#include "ascii_case.h"

namespace wy::text {

QString asciiFolded(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

} // namespace wy::text
