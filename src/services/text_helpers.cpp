/*
 * Prepares texts for SQL and for places limited in bytes, leaving the GBK measuring and cutting to
 * platform/text.
 */
#include "services/text_helpers.h"

#include "platform/text/gbk.h"

using namespace Qt::StringLiterals;

namespace wy::services {

QString FixQuote(const QString& text)
{
    QString doubled = text;
    return doubled.replace(u'\'', u"''"_s);
}

QString quotedText(const QString& text)
{
    // O'Neil becomes 'O''Neil'; an empty text becomes ''.
    return u'\'' + FixQuote(text) + u'\'';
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
