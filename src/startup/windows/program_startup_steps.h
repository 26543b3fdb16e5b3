#pragma once
// The steps of start-up on the real configuration database and windows.
#include "startup/windows/startup_passes.h"

namespace wy::startup {

class ProgramStartupSteps : public StartupSteps {
public:
    ConfigReading readWorkstationConfig() override;
    bool findServerPassword(const WorkstationConfig& config) override;
    QString runLogin() override;
    DbToolOpening runDbTool() override;
    bool loadAisSet() override;
    void openMainWindow() override;
};

// Opens the set the workstation's settings name as a start opens it (the
// settings read anew, the login, at most one visit to the database tool, the
// account-set settings), for the running program, whose main window then
// shows it: after a restore, whose operators and rights are the backup's, or
// once the settings name another set. No set may be open when it is called.
SetOpening reopenConfiguredSet();

} // namespace wy::startup
