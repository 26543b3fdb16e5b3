/*
 * Answers rights questions by looking keys up in the rights string, either one passed in or the
 * current operator's.
 */
#include "startup/has_right.h"

#include "services/settings_text.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// The entry's value as the comma-separated lookup finds it, untrimmed.
QString rightsEntry(const QString& rights, const QString& key)
{
    return services::GetItemValueSep(rights, key, u"F"_s, u","_s);
}

} // namespace

bool HasRight(const QString& key, const QString& rights)
{
    // ALL is looked up first, so "ALL=T,SERVER=F" still grants SERVER. Without ALL=T the key's own
    // entry decides.
    if (rightsEntry(rights, u"ALL"_s) == u"T")
        return true;
    return rightsEntry(rights, key) == u"T";
}

bool HasRight(const QString& key)
{
    return HasRight(key, session::OperatorRights());
}

QString refusalMessage(const QString& functionName)
{
    return u"您无“"_s + functionName + u"”权限！"_s;
}

} // namespace wy::startup
