/*
 * Runs a command text: cuts it to its command word, finds the word's row in the command table,
 * checks the right and the target, then acts by the row's action. Window commands hand their input
 * over in a named argument array written just before the window opens. Restoring, the database
 * tool and starting a set read slot 1 of that array afterwards to learn what the operator did in
 * the window. Closing and opening account sets and arranging windows are left to host_.
 */
#include "mainwindow/command_dispatcher.h"

#include "mainwindow/command_table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_registry.h"
#include "services/program_info.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/program_folder.h"
#include "startup/windows/window_availability.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

using wy::ui::MsgButtons;
using wy::ui::MsgIcon;

namespace {

void inform(const QString& text)
{
    wy::ui::msgBox(text, MsgButtons::OK, MsgIcon::Information, wy::services::AppTitle());
}

// Slots the row does not list keep what an earlier command left in them, so a row has to write an
// empty value to clear one. For the operator ADMIN, "[%1]帐户登录密码修改：" is stored as
// "[ADMIN]帐户登录密码修改：".
void writeArguments(const CommandRow& row)
{
    if (row.arguments.isEmpty())
        return;
    wy::session::ArgArray& array = wy::session::argArray(row.arguments);
    for (const ArgumentWrite& write : row.writes)
        array[write.slot] = write.withOperatorName ? write.value.arg(wy::session::current().op.name) : write.value;
}

// The database tool closed so that the set its settings now name opens
// (DBManPara(1) "OPEN"): a restore done, or a set the operator chose to open now.
bool toolAskedToOpen()
{
    // The row itself writes 恢复 or 连接数据库设置 into slot 1 before the tool opens, so an "OPEN" left by
    // an earlier use is gone by the time this is asked.
    return wy::session::argArray(u"DBManPara"_s).value(1) == QLatin1String("OPEN");
}

} // namespace

void CommandDispatcher::dispatch(const QString& commandText)
{
    const QString word = commandWord(commandText);
    const CommandRow* row = findCommand(word);
    // The checks stop at the first that fails, so a refused right shows its message and the target
    // is not looked at. The row lies in the static table and stays valid while a modal window
    // runs.
    if (!row || !rightGranted(*row) || !targetAvailable(*row, word))
        return;
    switch (row->action) {
    case CommandAction::OpenWindow: openTarget(*row); break;
    case CommandAction::RestoreDatabase: restoreDatabase(*row); break;
    case CommandAction::DatabaseTool: openDatabaseTool(*row); break;
    case CommandAction::StartAccountSet: startAccountSet(*row); break;
    case CommandAction::RunProcedure: wy::ui::runProcedure(row->target); break;
    case CommandAction::ExitProgram: host_.exitProgram(); break;
    case CommandAction::Navigation: showNavigation(); break;
    case CommandAction::Cascade: host_.cascade(); break;
    case CommandAction::TileHorizontally: host_.tileHorizontally(); break;
    case CommandAction::TileVertically: host_.tileVertically(); break;
    case CommandAction::ArrangeIcons: host_.arrangeIcons(); break;
    case CommandAction::ToggleToolBar: host_.toggleToolBar(); break;
    case CommandAction::ToggleStatusBar: host_.toggleStatusBar(); break;
    case CommandAction::OperatorManual: openOperatorManual(); break;
    }
}

bool CommandDispatcher::rightGranted(const CommandRow& row) const
{
    if (row.rightKey.isEmpty() || wy::startup::HasRight(row.rightKey))
        return true;
    inform(row.refusal);
    return false;
}

bool CommandDispatcher::targetAvailable(const CommandRow& row, const QString& word) const
{
    // Rows such as 层叠 or 退出系统 name no target and pass.
    if (row.target.isEmpty())
        return true;
    return startup::targetAvailable(row.action == CommandAction::RunProcedure ? startup::TargetKind::Procedure
                                                                              : startup::TargetKind::Window,
                                    row.target, word);
}

bool CommandDispatcher::openTarget(const CommandRow& row) const
{
    // The window reads its slots while it loads, so they must be written before it is opened.
    writeArguments(row);
    return wy::ui::openWindowByName(row.target, row.show);
}

void CommandDispatcher::restoreDatabase(const CommandRow& row)
{
    if (wy::ui::msgBox(u"在恢复帐套数据前将关闭所有子窗口。\r\n是否继续？"_s, MsgButtons::YesNo, MsgIcon::Question,
                       u"询问"_s)
        != wy::ui::vbYes)
        return;
    // From here on the account set is closed, so both branches below open one again. A tool window
    // that did not open leaves 恢复 in slot 1 and so ends in reopenAccountSet().
    if (!host_.closeAccountSet())
        return;
    openTarget(row);
    // A restore done is opened as a start opens a set: its operators and
    // rights are the backup's. Without one the set it was goes on.
    if (toolAskedToOpen())
        host_.openConfiguredSet();
    else
        host_.reopenAccountSet();
}

void CommandDispatcher::openDatabaseTool(const CommandRow& row)
{
    if (openTarget(row) && toolAskedToOpen())
        host_.openConfiguredSet();
}

void CommandDispatcher::startAccountSet(const CommandRow& row)
{
    // The row clears slot 1 before the window opens, so an "OK" here comes from this showing and
    // not from an earlier one.
    if (!openTarget(row) || wy::session::argArray(u"AisBeginPara").value(1) != QLatin1String("OK"))
        return;
    // The window's "OK" is not enough by itself: the set is reopened only when the reloaded
    // settings also say it is started.
    if (host_.reloadSettingsStarted())
        host_.reopenAccountSet();
}

// Without an open account set the screen would show settings that no longer
// belong to any account set.
void CommandDispatcher::showNavigation()
{
    if (!host_.accountSetOpen()) {
        inform(u"没有打开的帐套，不能打开业务导航。"_s);
        return;
    }
    host_.showNavigation();
}

void CommandDispatcher::openOperatorManual() const
{
    // The native form is for the message, which shows the path to the operator; fromLocalFile()
    // takes it as well.
    const QString path = QDir::toNativeSeparators(wy::startup::programFolder() + u"/操作手册.doc"_s);
    if (!QFileInfo::exists(path)) {
        inform(u"操作手册文件［"_s + path + u"］不存在。"_s);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace wy::mainwindow
