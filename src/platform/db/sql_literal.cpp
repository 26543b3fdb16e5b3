#include "platform/db/sql_literal.h"

using namespace Qt::StringLiterals;

namespace wy::db {

QString bracketedName(const QString& name)
{
    QString doubled = name;
    return u'[' + doubled.replace(u']', u"]]"_s) + u']';
}

} // namespace wy::db
