#pragma once
// The backups a restore offers of a set: the generations found in its backup
// folders (backup_generations.h), newest first, each with what the set
// records of it (backup_history.h); those that failed their check are listed
// too, to be refused with their reason.
#include "accountsets/backup_generations.h"
#include "accountsets/backup_history.h"

#include <QList>
#include <QString>

#include <optional>

namespace wy::accountsets {

struct ListedBackup {
    QString path; // where it lies: the backup folder's, else the second folder's
    Generation generation;
    double bytes = 0;
    std::optional<BackupRecord> record; // what the set records of it; none when nothing
    bool failedCheck = false;           // held apart after its check failed

    // How its check went, in the list's words: 已检查, 未通过, 未检查.
    QString checkShown() const;
    // Why a restore refuses it; empty when it may be restored.
    QString refusal() const;
};

// connectionString: the set (db::ConnectionString). A set that cannot be
// read lists what its default folder holds.
QList<ListedBackup> listSetBackups(const QString& connectionString, const QString& programFolder);

} // namespace wy::accountsets
