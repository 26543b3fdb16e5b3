/*
 * Asks the operator to confirm leaving; anything but Yes gives true, which means stay.
 */
#include "services/query_exit.h"

#include "platform/ui/dialogs.h"
#include "services/program_info.h"

namespace wy::services {

bool QueryExit()
{
    return ui::msgBox(QStringLiteral("是否确认退出本系统？"), ui::MsgButtons::YesNo, ui::MsgIcon::Question, AppTitle())
        != ui::vbYes;
}

} // namespace wy::services
