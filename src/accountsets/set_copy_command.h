#pragma once
// The command line's copy of an account set (wuye --copy-set SOURCE TARGET),
// run before any display: a progress line on standard output while it copies,
// then every table's rows and checksum as checked; a failure said through the
// log (standard error). Nothing it prints carries a password.
#include "startup/command_line.h"

#include <QString>

namespace wy::accountsets {

// What a command run before any display writes to standard output, as it comes.
void printOut(const QString& text);

// Whether a set named on the command line carries a password itself, which
// every user of the machine sees there: said through the log (standard
// error) when it does, the command then refused with status 2.
bool refusePasswordOnCommandLine(const QString& connectionString, bool chinese);

// The process's exit status: 0 when copied and checked, 1 otherwise.
int runSetCopyCommand(const QString& source, const QString& target, startup::UsageLanguage language);

// What the copy says last: how to open the new set (the file's whole path,
// or the server's string as given) and whom to log in as: ADMIN with the
// password just given where one was asked for (never the password itself),
// else the operators the set brought.
QString copiedSetNextStep(const QString& target, bool toFile, bool passwordGiven, bool chinese);

} // namespace wy::accountsets
