#pragma once
// The program's start: single instance, process-wide values, splash window,
// workstation configuration, login, account-set settings and main window.
#include "startup/startup_passes.h"

namespace wy::startup {

// Runs start-up. MainWindowOpen: the program goes on in the main window's
// event loop; Ended: the process ends now.
//
// The main window and the database tool are opened by name ("frmMain",
// "dlgDBMan") from the window registry; the main window keeps itself in
// MainForm. Without a database tool, start-up says so where it would open it.
StartupEnd Main();

// Registers the windows of start-up that other parts open by name:
// "frmPassWord", "dlgPowerSet" and "frmAbout".
void registerStartupWindows();

} // namespace wy::startup
