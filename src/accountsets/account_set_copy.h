#pragma once
// Backup and restore of the account-set file, with the questions and messages
// the operator sees. Results: "CANCEL" when the operator declined a question,
// "ERROR" after a failure already reported, otherwise the backup file's path.
// Copies go through the database layer's online backup, so a backup is one
// consistent snapshot even while other workstations write, and a restore
// replaces the file under its write lock.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace wy::accountsets {

// The backup file of the box's text: its extension (after the last "." of
// the last part of the path) replaced by ".bk", or ".bk" appended.
QString backupFileName(const QString& boxText);

// Copies dbFile to backupFile; the copy is checked before it counts.
QString BackupAccessDb(const QString& dbFile, const QString& backupFile);

// What a backup written has to tell besides.
struct BackupNotes {
    QStringList notCarried; // the office's own objects the backup does not hold (objects_not_carried.h)
};

// What a restore that replaced the set has to tell besides.
struct RestoreNotes {
    QString kept;         // where the replaced set was kept (empty when there was none)
    bool verified = true; // false for a backup without a seal (an earlier version's), checked but not verified
};

// Replaces dbFile by the rows of backupFile in a set the program builds
// (backup_rows.h), once the backup's seal (backup_seal.h) and the set are
// checked, keeping the replaced file beside it first. Refused while another
// workstation holds dbFile.
QString RestoreAccessDb(const QString& dbFile, const QString& backupFile, RestoreNotes* notes = nullptr);

} // namespace wy::accountsets
