/*
 * Keeps two separate tables, one of window factories and one of procedures, so that code can open
 * or run something knowing only its name. An entry must be registered before it is used;
 * registering a name again replaces the earlier entry.
 */
#include "platform/ui/window_registry.h"

#include <QHash>

namespace wy::ui {

namespace {

// Created on the first call, so registering works even while other static objects are still being
// set up.
QHash<QString, WindowFactory>& windows()
{
    static QHash<QString, WindowFactory> factories;
    return factories;
}

QHash<QString, Procedure>& procedures()
{
    static QHash<QString, Procedure> registered;
    return registered;
}

} // namespace

void registerWindow(const QString& name, WindowFactory factory)
{
    windows().insert(name, std::move(factory));
}

void unregisterWindow(const QString& name)
{
    windows().remove(name);
}

bool isWindowRegistered(const QString& name)
{
    return windows().contains(name);
}

// False means either an unknown name or a window that failed to load; isWindowRegistered() tells
// the two apart.
bool openWindowByName(const QString& name, ShowAs how)
{
    const auto factory = windows().constFind(name);
    if (factory == windows().cend())
        return false;
    const CreatedWindow created = (*factory)();
    return detail::openWindow(created.widget, created.window, how);
}

void registerProcedure(const QString& name, Procedure procedure)
{
    procedures().insert(name, std::move(procedure));
}

void unregisterProcedure(const QString& name)
{
    procedures().remove(name);
}

bool isProcedureRegistered(const QString& name)
{
    return procedures().contains(name);
}

bool runProcedure(const QString& name)
{
    const auto procedure = procedures().constFind(name);
    if (procedure == procedures().cend())
        return false;
    // A copy: the procedure may register or remove procedures while it runs.
    const Procedure run = *procedure;
    run();
    return true;
}

} // namespace wy::ui
