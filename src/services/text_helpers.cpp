#include "services/text_helpers.h"

#include "platform/text/gbk.h"

namespace wy::services {

QString FixQuote(const QString& text)
{
    QString quoted = text;
    return quoted.replace(u'\'', QStringLiteral("''"));
}

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

int LenBytes(const QString& text)
{
    return text::gbkLength(text);
}

QString LeftBytes(const QString& text, int maxBytes)
{
    return text::gbkLeft(text, maxBytes);
}

} // namespace wy::services
