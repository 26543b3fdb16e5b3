/*
 * Holds the program's look in one process-wide object, while the titles are stored by
 * platform/text and only passed through here.
 */
#include "services/program_info.h"

#include "platform/text/program_titles.h"

namespace wy::services {

ProgramLook& programLook()
{
    static ProgramLook look;
    return look;
}

QString AppTitle()
{
    return text::programTitle();
}

void setAppTitle(const QString& title)
{
    text::setProgramTitle(title);
}

void resetProgramLook()
{
    // A fresh ProgramLook restores the default version and an empty licensee.
    programLook() = ProgramLook{};
    text::setDefaultTitle(RuntimeTitle);
    text::setProgramTitle(DefaultAppTitle);
}

} // namespace wy::services
