#pragma once
// Backup and restore of the account-set file: each ends with the question its
// caller has still to answer, a failure in the operator's words, or the
// backup file (backup_steps.h). Copies go through the database layer's online backup, so a backup is one
// consistent snapshot even while other workstations write, and a restore
// replaces the file under its write lock.
#include "accountsets/backup_steps.h"

#include <QDateTime>
#include <QString>

namespace wy::accountsets {

// The backup file of the box's text: its extension (after the last "." of
// the last part of the path) replaced by ".bk", or ".bk" appended.
QString backupFileName(const QString& boxText);

// Copies dbFile to backupFile; the copy is checked before it counts. Either
// routine stops where stop asks it to (backup_steps.h); copied is told once
// dbFile is copied (its read lock let go of).
CopyOutcome BackupAccessDb(const QString& dbFile, const QString& backupFile, const CopyAnswers& answers,
                           const CopyStop& stop = {}, const CopyTaken& copied = {});

// Replaces dbFile by the rows of backupFile in a set the program builds
// (backup_rows.h), once the backup's seal (backup_seal.h) and the set are
// checked, keeping the replaced file beside it first. Refused while another
// workstation holds dbFile. The outcome's notes tell where it set that aside.
CopyOutcome RestoreAccessDb(const QString& dbFile, const QString& backupFile, const CopyAnswers& answers,
                            const CopyStop& stop = {});

} // namespace wy::accountsets
