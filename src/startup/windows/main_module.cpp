/*
 * Brings the program from process start to the start-up passes, and registers the windows that are
 * opened by name. Main works in a fixed order: process values, instance lock, program folder,
 * splash, passes. Each step relies on the ones before it, and a step that fails ends start-up with
 * Failed after a message. A second start gets no further than the lock; it asks the running copy
 * to show its windows, which comeForward does there.
 */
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
#include <QApplication>
#include <QDir>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

void setProcessValues()
{
    // Has to run before the splash loads, since a later reset would wipe the stored look that the
    // splash applies.
    services::resetProgramLook();
    session::current().connRefCount = 0;
}

// A later start asked for the program: its windows come forward, restored
// from the task bar, the one the clerk works in (a dialog over the rest) last.
void comeForward()
{
    QWidget* front = QApplication::activeModalWidget();
    const auto bringForward = [](QWidget* window) {
        // Clears only the minimized bit, so a window that was maximized comes back maximized.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    };
    // Qt counts a minimized window as visible, so those are included while hidden ones stay
    // hidden.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != front && window->isVisible() && window->windowType() != Qt::Popup
            && window->windowType() != Qt::ToolTip)
            bringForward(window);
    if (front)
        bringForward(front);
}

} // namespace

StartupEnd Main(const ProgramFolderChoice& folder, const schema::DemoFinish& finishDemo)
{
    setProcessValues(); // first: the refusals below are titled with the program's title
    if (!takeInstanceLock(instanceLockPath())) {
        if (askToComeForward(instanceChannelPath()))
            ui::msgBox(u"本程序已经在运行，已把它的窗口调到最前面，请在那里继续。"_s, ui::MsgButtons::OK,
                       ui::MsgIcon::Information, text::defaultTitle());
        else
            ui::msgBox(u"本程序已经启动。正在运行的程序没有应答（可能正忙），请在任务栏上找到它的窗口。"_s,
                       ui::MsgButtons::OK, ui::MsgIcon::Critical, text::defaultTitle());
        return StartupEnd::Failed;
    }
    // Held as the lock is, for the rest of the process.
    static std::unique_ptr<LaterStarts> laterStarts;
    // Begins only with the lock held, so a start that was refused never listens in place of the
    // running copy.
    laterStarts = listenForLaterStarts(instanceChannelPath(), comeForward);
    if (!folder.folder.isEmpty())
        setProgramFolder(folder.folder);
    // An empty text means the folder was made. This comes before the change of directory below,
    // which needs the folder to exist.
    if (folder.ownFolder)
        if (const QString failure = makeOwnProgramFolder(folder.folder, finishDemo); !failure.isEmpty()) {
            ui::msgBox(failure + u"\r\n建立程序文件夹失败。"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                       text::defaultTitle());
            return StartupEnd::Failed;
        }
    QDir::setCurrent(programFolder());

    frmSplash splash;
    // Loaded before it is shown, so its first painting already has the stored names and picture.
    if (!splash.load())
        return StartupEnd::Failed;
    splash.show();
    // No event loop has run yet, so the splash is painted at once here rather than whenever the
    // passes first let events through.
    splash.repaint();

    ProgramStartupSteps steps;
    // The splash is a local object: it lasts while the passes run and is gone when Main returns.
    return runStartupPasses(steps, programFolder());
}

void registerStartupWindows()
{
    ui::registerWindowClass<frmPassWord>(u"frmPassWord"_s);
    ui::registerWindowClass<dlgPowerSet>(u"dlgPowerSet"_s);
    ui::registerWindowClass<frmAbout>(u"frmAbout"_s);
}

} // namespace wy::startup
