/*
 * Quotes names by doubling the closing delimiter inside them, and joins texts.
 */
#include "platform/db/sql_literal.h"

#include "platform/db/sql.h"

using namespace Qt::StringLiterals;

namespace wy::db {

QString bracketedName(const QString& name)
{
    QString doubled = name;
    // a]b becomes [a]]b].
    return u'[' + doubled.replace(u']', u"]]"_s) + u']';
}

QString quotedName(const QString& name)
{
    QString doubled = name;
    return u'"' + doubled.replace(u'"', u"\"\""_s) + u'"';
}

Sql Sql::name(const QString& name)
{
    return Sql(bracketedName(name));
}

Sql Sql::joined(const std::vector<Sql>& texts, const Sql& separator)
{
    Sql all;
    // The first text gets no separator, so an empty list gives an empty Sql.
    for (std::size_t i = 0; i < texts.size(); ++i)
        all += i ? separator + texts[i] : texts[i];
    return all;
}

} // namespace wy::db
