#include "startup/has_right.h"

#include "services/settings_text.h"
#include "session/session.h"

namespace wy::startup {
namespace {

// The entry's value as the comma-separated lookup finds it, untrimmed.
QString rightsEntry(const QString& rights, const QString& key)
{
    return services::GetItemValueSep(rights, key, QStringLiteral("F"), QStringLiteral(","));
}

} // namespace

bool HasRight(const QString& key, const QString& rights)
{
    if (rightsEntry(rights, QStringLiteral("ALL")) == u"T")
        return true;
    return rightsEntry(rights, key) == u"T";
}

bool HasRight(const QString& key)
{
    return HasRight(key, session::OperatorRights());
}

QString refusalMessage(const QString& functionName)
{
    return QStringLiteral("您无“") + functionName + QStringLiteral("”权限！");
}

} // namespace wy::startup
