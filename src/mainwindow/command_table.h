#pragma once
// The commands of the dispatcher as one table: each command word with the
// right it checks, what it does, and for a window its name, the argument
// slots written before its load and how it is shown.
#include "platform/ui/window_opener.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace wy::mainwindow {

enum class CommandAction {
    OpenWindow,      // write the arguments, create, load, show
    RestoreDatabase, // ask, close the account set, then as OpenWindow; then open a set again
    DatabaseTool,    // as OpenWindow, then open the set the settings name when the tool asks
    StartAccountSet, // as OpenWindow, then reopen a started account set
    ExitProgram,
    RunProcedure, // a procedure registered by name
    Navigation,
    Cascade,
    TileHorizontally,
    TileVertically,
    ArrangeIcons,
    ToggleToolBar,
    ToggleStatusBar,
    OperatorManual,
};

struct ArgumentWrite {
    int slot;
    QString value;
    // The value is a pattern whose %1 takes the logged-in operator's name.
    bool withOperatorName = false;
};

struct CommandRow {
    QStringList words;
    CommandAction action = CommandAction::OpenWindow;
    QString rightKey; // checked by the dispatcher itself; empty for none
    QString refusal;
    QString target;    // the window or procedure, by its registered name
    QString arguments; // the window's argument array by name; empty for none
    std::vector<ArgumentWrite> writes;
    wy::ui::ShowAs show = wy::ui::ShowAs::Modal;
};

// The text cut before its first "(": "操作员密码(&C)..." gives "操作员密码".
QString commandWord(const QString& commandText);

const std::vector<CommandRow>& commandTable();
// The row whose words hold the command word exactly; null for none.
const CommandRow* findCommand(const QString& word);

} // namespace wy::mainwindow
