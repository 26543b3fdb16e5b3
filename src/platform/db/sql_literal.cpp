#include "platform/db/sql_literal.h"

namespace wy::db {

QString apostrophesDoubled(const QString& text)
{
    QString doubled = text;
    return doubled.replace(u'\'', QStringLiteral("''"));
}

QString quotedText(const QString& text)
{
    return u'\'' + apostrophesDoubled(text) + u'\'';
}

QString bracketedName(const QString& name)
{
    QString doubled = name;
    return u'[' + doubled.replace(u']', QStringLiteral("]]")) + u']';
}

} // namespace wy::db
