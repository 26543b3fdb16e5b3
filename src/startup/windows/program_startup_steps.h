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

} // namespace wy::startup
