#pragma once
// The command line's backup (wuye --backup SET FOLDER), run before any
// display, for a timer on the office's server: a generation of the set
// (backup_generation.h) written into FOLDER as the day's backup is written,
// checked, copied onto the set's second folder, recorded in the set and the
// folder pruned, waiting meanwhile for a workstation already writing one.
#include "startup/command_line.h"

#include <QString>

namespace wy::accountsets {

// The process's exit status: 0 with the generation's whole path on standard
// output; else 1 with the reason through the log (standard error), or 2 for a
// set named with a password, which every user of the machine would see.
int runBackupCommand(const QString& set, const QString& folder, startup::UsageLanguage language);

} // namespace wy::accountsets
