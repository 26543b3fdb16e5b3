/*
 * Moves two bounds inward over spaces and copies what lies between; they meet on all-space text,
 * giving an empty result.
 */
#include "platform/text/blanks.h"

namespace wy::text {

QString trimBlanks(const QString& text, bool atStart, bool atEnd)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (atStart && first < last && text[first] == u' ')
        ++first;
    while (atEnd && last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace wy::text
