/*
 * Grows a statement's text and its bound values together, each appended at the end, so the values
 * stay in the order of their "?" marks.
 */
#include "platform/db/sql_fragment.h"

namespace wy::db {

SqlFragment& SqlFragment::operator+=(const Sql& more)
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
    text += u"?";
    values.push_back(value);
    return *this;
}

SqlFragment& SqlFragment::bind(const Sql& before, const text::Value& value)
{
    text += before;
    return bind(value);
}

SqlFragment& SqlFragment::where(const SqlFragment& condition)
{
    if (condition.isEmpty())
        return *this;
    text += u" WHERE ";
    return *this += condition;
}

SqlFragment& SqlFragment::andWhere(const SqlFragment& condition)
{
    if (condition.isEmpty())
        return *this;
    // The brackets hold an OR inside the condition together: a = 1 AND (b = ? OR c = ?).
    text += u" AND (";
    *this += condition;
    text += u")";
    return *this;
}

} // namespace wy::db
