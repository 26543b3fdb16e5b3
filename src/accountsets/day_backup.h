#pragma once
// The day's backup of an account set, after a login: a generation
// (backup_generation.h) is due while the set records no checked one of the
// day (the workstation's clock), so the day's first login on any workstation
// takes it and the later ones do not; a workstation that finds another
// writing one waits for it to end, telling so, and then finds it done. Every
// login is told what went wrong with the set's backups since a login last
// told it (a failure, a check that failed, a program killed while it wrote
// one, a second folder that could not take its copy), and ADMIN, once a day,
// what needs seeing to: the backups on the same disk as a file set, a second
// folder not reachable or too full, no checked backup within the set's limit.
// The clerk carries on either way.
#include "accountsets/backup_generation.h"
#include "accountsets/backup_history.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace wy::accountsets {

struct DayBackupRequest {
    QString connectionString; // the set (db::ConnectionString)
    QString workstation;      // workstationName()
    QString operatorName;
    QString programFolder;
    bool administrator = false; // told what needs seeing to, once a day
    CopyStop stop;              // the program ending
    CopyTaken onceCopied = {};  // GenerationRequest::onceCopied
};

// What a login tells, once.
struct DayBackupNews {
    QStringList wentWrong; // a line each (recordLine)
    QStringList warnings;  // ADMIN's
    bool isEmpty() const { return wentWrong.isEmpty() && warnings.isEmpty(); }
    // The whole message, for a box.
    QString text() const;
};

// What the status line says of the set's backups: the last checked one, or that there is none.
QString lastBackupStatus(const BackupRecord& lastChecked);
// What it says while one is written, here or (named) on another workstation.
QString writingStatus(const QString& otherWorkstation = {});

// ADMIN's warnings about the settings as they stand, on the day today: the
// backup folders of a file set all on the set's own disk, the second folder
// not reachable or without room for a backup as large as the last one, and
// the last checked backup older than the limit (or none at all).
QStringList backupWarnings(const QString& connectionString, const QString& programFolder,
                           const BackupSettings& settings, const BackupRecord& lastChecked, const QDate& today);

// Runs the day's part after a login, on the caller's thread: tells the status
// line's texts as they change and the news once (both from this thread), and
// ends with the generation's outcome (NotDue when none was due).
GenerationOutcome runDayBackup(const DayBackupRequest& request, const std::function<void(const QString&)>& status,
                               const std::function<void(const DayBackupNews&)>& news);

} // namespace wy::accountsets
