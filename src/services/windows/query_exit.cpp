/*
 * Puts the closing question under the program's title and gives false only for a Yes.
 */
#include "services/windows/query_exit.h"

#include "platform/ui/dialogs.h"
#include "services/program_info.h"

using namespace Qt::StringLiterals;

namespace wy::services {

bool QueryExit()
{
    return ui::msgBox(u"是否确认退出本系统？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question, AppTitle()) != ui::vbYes;
}

} // namespace wy::services
