/*
 * Looks a window or procedure up in its registry before it is used by name, and tells the operator
 * when it is absent. openListPrint builds on that check and passes its request through RepPara,
 * filled before the modal window opens.
 */
#include "startup/windows/window_availability.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/window_registry.h"
#include "services/program_info.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace wy::startup {

bool targetAvailable(TargetKind kind, const QString& name, const QString& function)
{
    const bool available =
        kind == TargetKind::Procedure ? wy::ui::isProcedureRegistered(name) : wy::ui::isWindowRegistered(name);
    if (!available)
        wy::ui::msgBox(u"“"_s + function + u"”功能尚未提供。"_s, wy::ui::MsgButtons::OK, wy::ui::MsgIcon::Information,
                       wy::services::AppTitle());
    return available;
}

void openListPrint(int reportId, const QString& tableWord, const QString& function)
{
    const QString window = u"FrmReportClone"_s;
    // The operator has already seen the message, so nothing is added here.
    if (!targetAvailable(TargetKind::Window, window, function))
        return;
    wy::session::ArgArray& para = wy::session::argArray(u"RepPara");
    para[1] = u"BROWSER"_s;
    para[2] = QString::number(reportId);
    para[3] = para[4] = tableWord;
    wy::ui::openWindowByName(window, wy::ui::ShowAs::Modal);
}

} // namespace wy::startup
