#include "reports/sql_fragment.h"

#include "platform/db/query_only.h"

namespace wy::reports {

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

QString SqlFragment::withLiterals() const
{
    return db::withLiterals(text, values);
}

} // namespace wy::reports
