#include "startup/windows/main_module.h"

#include "platform/text/program_titles.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_registry.h"
#include "services/program_info.h"
#include "session/session.h"
#include "startup/program_folder.h"
#include "startup/single_instance.h"
#include "startup/windows/dlg_power_set.h"
#include "startup/windows/frm_about.h"
#include "startup/windows/frm_pass_word.h"
#include "startup/windows/frm_splash.h"
#include "startup/windows/program_startup_steps.h"
#include <QDir>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

void setProcessValues()
{
    services::resetProgramLook();
    session::current().connRefCount = 0;
}

} // namespace

StartupEnd Main(const ProgramFolderChoice& folder, const schema::DemoFinish& finishDemo)
{
    setProcessValues(); // first: the refusals below are titled with the program's title
    if (!takeInstanceLock(instanceLockPath())) {
        ui::msgBox(u"本程序已经启动。"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical, text::defaultTitle());
        return StartupEnd::Failed;
    }
    if (!folder.folder.isEmpty())
        setProgramFolder(folder.folder);
    if (folder.ownFolder)
        if (const QString failure = makeOwnProgramFolder(folder.folder, finishDemo); !failure.isEmpty()) {
            ui::msgBox(failure + u"\r\n建立程序文件夹失败。"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                       text::defaultTitle());
            return StartupEnd::Failed;
        }
    QDir::setCurrent(programFolder());

    frmSplash splash;
    if (!splash.load())
        return StartupEnd::Failed;
    splash.show();
    splash.repaint();

    ProgramStartupSteps steps;
    return runStartupPasses(steps, programFolder());
}

void registerStartupWindows()
{
    ui::registerWindowClass<frmPassWord>(u"frmPassWord"_s);
    ui::registerWindowClass<dlgPowerSet>(u"dlgPowerSet"_s);
    ui::registerWindowClass<frmAbout>(u"frmAbout"_s);
}

} // namespace wy::startup
