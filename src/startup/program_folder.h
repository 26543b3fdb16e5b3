#pragma once
// The program folder: where POS_CONFIG.ZQ lies and, unless the workstation
// names another, the account-set files and their backups. Start-up fixes it;
// tests point it at a folder of their own.
#include "schema/demo_account_set.h"

#include <QString>

namespace wy::startup {

// The folder of the executable until setProgramFolder() names another.
QString programFolder();
void setProgramFolder(const QString& folder);

// POS_CONFIG.ZQ of the program folder.
QString posConfigPath();
// What the operator is told when the POS_CONFIG.ZQ at path cannot be opened
// or read (damaged, or not the workstation's settings file): what the file is,
// the reason, and what to do: move it away, and the next start makes a new one.
QString posConfigUnreadable(const QString& path, const QString& reason);

// The environment variable that names the program folder (the option --folder
// comes first).
inline constexpr char ProgramFolderVariable[] = "WUYE_FOLDER";

// The program folder a start uses, and whether the program keeps it itself.
struct ProgramFolderChoice {
    QString folder;
    // Made on the first start, with POS_CONFIG.ZQ and the demo set in it
    // (makeOwnProgramFolder). The executable's own folder is left as it is.
    bool ownFolder = false;
};

// The folder named (by the option or the environment), else the executable's
// folder when this user can write it and the program is not installed there
// (running from a build tree or a copy of its own), else the user's data
// folder by the XDG Base Directory rules ($XDG_DATA_HOME/wuye when that is
// absolute, else ~/.local/share/wuye). An installed program, whose desktop entry lies in
// ../share/applications beside its folder, never writes among the system's
// programs, not even for root.
ProgramFolderChoice chooseProgramFolder(const QString& namedFolder, const QString& executableFolder);

// The folder named by the command line (--folder DIR, readCommandLine) or
// else the environment; empty when neither names one.
QString namedProgramFolder(const QString& optionFolder);

// Makes the folder when missing and, unless present, POS_CONFIG.ZQ and the
// demo set in it, as the first run of a build tree does
// (schema::createFirstRunFiles); existing files are never touched. Empty on
// success, else the failure.
QString makeOwnProgramFolder(const QString& folder, const schema::DemoFinish& finishDemo);

} // namespace wy::startup
