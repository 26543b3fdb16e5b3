#include "services/program_info.h"

#include "platform/ui/program_hooks.h"

namespace wy::services {

ProgramLook& programLook()
{
    static ProgramLook look;
    return look;
}

QString AppTitle()
{
    return ui::programTitle();
}

void setAppTitle(const QString& title)
{
    ui::setProgramTitle(title);
}

void resetProgramLook()
{
    programLook() = ProgramLook{};
    ui::setDefaultTitle(RuntimeTitle);
    ui::setProgramTitle(DefaultAppTitle);
}

} // namespace wy::services
