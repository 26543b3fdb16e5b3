#include "platform/db/sql_fragment.h"

using namespace Qt::StringLiterals;

namespace wy::db {

SqlFragment& SqlFragment::operator+=(const QString& more)
{
    text += more;
    return *this;
}

SqlFragment& SqlFragment::operator+=(const SqlFragment& more)
{
    text += more.text;
    values.insert(values.end(), more.values.begin(), more.values.end());
    return *this;
}

SqlFragment& SqlFragment::bind(const text::Value& value)
{
    text += u'?';
    values.push_back(value);
    return *this;
}

SqlFragment& SqlFragment::bind(const QString& before, const text::Value& value)
{
    text += before;
    return bind(value);
}

SqlFragment& SqlFragment::where(const SqlFragment& condition)
{
    if (condition.isEmpty())
        return *this;
    text += u" WHERE "_s;
    return *this += condition;
}

SqlFragment& SqlFragment::andWhere(const SqlFragment& condition)
{
    if (condition.isEmpty())
        return *this;
    text += u" AND ("_s;
    *this += condition;
    text += u')';
    return *this;
}

} // namespace wy::db
