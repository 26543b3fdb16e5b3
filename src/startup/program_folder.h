#pragma once
// The program folder: where POS_CONFIG.ZQ lies and, unless the workstation
// names another, the account-set files. Start-up fixes it; tests point it at
// a folder of their own.
#include <QString>

namespace wy::startup {

// The folder of the executable until setProgramFolder() names another.
QString programFolder();
void setProgramFolder(const QString& folder);

// POS_CONFIG.ZQ of the program folder.
QString posConfigPath();

} // namespace wy::startup
