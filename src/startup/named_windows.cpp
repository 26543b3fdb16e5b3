/*
 * Keeps one table from window name to opener, which the functions here share.
 */
#include "startup/named_windows.h"

#include <QHash>

namespace wy::startup {
namespace {

QHash<QString, NamedWindowOpener>& openers()
{
    static QHash<QString, NamedWindowOpener> table;
    return table;
}

} // namespace

void registerNamedWindowOpener(const QString& name, NamedWindowOpener opener)
{
    // Registering a name again replaces its earlier opener.
    openers().insert(name, std::move(opener));
}

void unregisterNamedWindow(const QString& name)
{
    openers().remove(name);
}

bool isNamedWindowRegistered(const QString& name)
{
    return openers().contains(name);
}

NamedWindowResult openNamedWindow(const QString& name, ui::ShowAs how)
{
    const auto found = openers().constFind(name);
    // An unknown name returns the default result, NotRegistered with no window, so the caller can
    // tell it from a window that was released.
    if (found == openers().constEnd())
        return {};
    return (*found)(how);
}

} // namespace wy::startup
