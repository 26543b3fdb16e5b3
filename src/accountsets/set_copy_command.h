#pragma once
// The command line's copy of an account set (wuye --copy-set SOURCE TARGET),
// run before any display: a progress line on standard output while it copies,
// then every table's rows and checksum as checked; a failure said through the
// log (standard error). Nothing it prints carries a password.
#include "startup/command_line.h"

#include <QString>

namespace wy::accountsets {

// The process's exit status: 0 when copied and checked, 1 otherwise.
int runSetCopyCommand(const QString& source, const QString& target, startup::UsageLanguage language);

} // namespace wy::accountsets
