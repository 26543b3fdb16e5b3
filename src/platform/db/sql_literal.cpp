#include "platform/db/sql_literal.h"

namespace wy::db {

QString bracketedName(const QString& name)
{
    QString doubled = name;
    return u'[' + doubled.replace(u']', QStringLiteral("]]")) + u']';
}

} // namespace wy::db
