#pragma once
// A backup read back with the restore's own checks, without writing a set:
// its seals and its every page, its tables' declarations, that it is an
// account set holding only what the program makes, and every value of every
// row copied by the restore's copy, read back and tallied, into a scratch
// file of the restore's own kind of work folder, which is removed (a backup's
// form, which keeps every amount a backup may hold). What a restore of it
// would refuse, this refuses, in the same words.
#include "accountsets/backup_steps.h"

#include <QString>

#include <cstdint>

namespace wy::accountsets {

struct BackupCheck {
    QString failure;       // why a restore would refuse it, naming it; empty when it passed
    std::int64_t rows = 0; // the rows it holds, every table's
    bool cancelled = false;
};

// stop is asked as the restore's checks ask it: true ends the check as failed, cancelled.
BackupCheck checkBackup(const QString& backupFile, const CopyStop& stop = {});

} // namespace wy::accountsets
