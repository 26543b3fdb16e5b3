#include "services/text_helpers.h"

#include "platform/text/gbk.h"

namespace wy::services {

QString FixQuote(const QString& text)
{
    QString quoted = text;
    return quoted.replace(u'\'', QStringLiteral("''"));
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
