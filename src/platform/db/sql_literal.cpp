#include "platform/db/sql_literal.h"

namespace wy::db {

QString apostrophesDoubled(const QString& text)
{
    QString doubled = text;
    return doubled.replace(u'\'', QStringLiteral("''"));
}

} // namespace wy::db
