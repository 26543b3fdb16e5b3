#pragma once
// The program's start: single instance, process-wide values, splash window,
// workstation configuration, login, account-set settings and main window.
#include "schema/demo_account_set.h"
#include "startup/program_folder.h"
#include "startup/windows/startup_passes.h"

namespace wy::startup {

// Runs start-up. MainWindowOpen: the program goes on in the main window's
// event loop; Ended: the process ends now; Failed: it ends now with a failure
// status (another copy running, a program folder or workstation configuration
// that cannot be used, a login that failed).
//
// The main window and the database tool are opened by name ("frmMain",
// "dlgDBMan") from the window registry; the main window keeps itself in
// MainForm. Without a database tool, start-up says so where it would open it.
//
// A folder given becomes the program folder once the instance lock is held;
// one the program keeps itself is first made with its first-run files, the
// demo set finished by finishDemo. Without one the program folder stays as set.
StartupEnd Main(const ProgramFolderChoice& folder = {}, const schema::DemoFinish& finishDemo = {});

// Registers the windows of start-up that other parts open by name:
// "frmPassWord", "dlgPowerSet" and "frmAbout".
void registerStartupWindows();

} // namespace wy::startup
