#pragma once
// Whether a login starts the day's backup of the set (accountsets/day_backup.h)
// apart from the clerk's work: the program's main has it run at the lowest
// priority (thread_priority.h); a test that opens the main window leaves it
// off unless it tests it, and then at the test's own priority, which other
// tests running beside it on a loaded machine would otherwise starve.
namespace wy::services {

enum class BackupAfterLogin { None, Apart, ApartAtLowestPriority };

BackupAfterLogin backupAfterLogin();
void setBackupAfterLogin(BackupAfterLogin backup);

} // namespace wy::services
