/*
 * Tells whether a window or procedure is registered under a name, and informs the operator when it
 * is not.
 */
#include "mainwindow/window_availability.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/window_registry.h"
#include "services/program_info.h"

namespace wy::mainwindow {

bool targetAvailable(TargetKind kind, const QString& name, const QString& function)
{
    // Every kind other than Procedure is looked up among the windows.
    const bool available =
        kind == TargetKind::Procedure ? wy::ui::isProcedureRegistered(name) : wy::ui::isWindowRegistered(name);
    // The message names the function as the operator knows it, not the registered name.
    if (!available)
        wy::ui::msgBox(QStringLiteral("“") + function + QStringLiteral("”功能尚未提供。"), wy::ui::MsgButtons::OK,
                       wy::ui::MsgIcon::Information, wy::services::AppTitle());
    return available;
}

} // namespace wy::mainwindow
