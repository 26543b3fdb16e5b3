/*
 * Gathers a set's backup files from its backup folder, its second folder and the folder of failed
 * checks, and joins each to the set's record of the same file name. The settings are read first
 * because they decide where to look. The list is sorted by the generation's moment, newest first.
 */
#include "accountsets/listed_backups.h"

#include "accountsets/backup_generation.h"

#include "platform/db/connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

QString ListedBackup::checkShown() const
{
    // Lying in the folder of failed checks outweighs the record: such a file shows as failed even
    // if its record says Checked.
    if (failedCheck || (record && record->state == BackupState::CheckFailed))
        return stateText(BackupState::CheckFailed);
    if (record && record->state == BackupState::Checked)
        return stateText(BackupState::Checked);
    return u"未检查"_s;
}

QString ListedBackup::refusal() const
{
    if (!failedCheck)
        return {};
    const QString why = record && !record->note.isEmpty() ? record->note : u"它没有通过备份后的检查。"_s;
    return u"这个备份没有通过检查，不能恢复：%1"_s.arg(why);
}

QList<ListedBackup> listSetBackups(const QString& connectionString, const QString& programFolder)
{
    db::Connection set;
    BackupSettings settings;
    QList<BackupRecord> records;
    // When the set does not open, settings and records keep their initial values and the search
    // still runs.
    if (!set.open(connectionString).isError()) {
        (void)readBackupSettings(set, settings); // the defaults where they cannot be read
        (void)readBackupRecords(set, records);
    }
    const QString setName = generationSetName(connectionString);
    const QString folder = backupFolderOf(settings, connectionString, programFolder);
    const QString apart = QDir(folder).filePath(failedChecksFolder());

    QList<ListedBackup> listed;
    QSet<QString> seen;
    // The order matters: a file name met in an earlier folder hides the same name in a later one,
    // so each name is listed once.
    for (const QString& where : {folder, settings.secondFolder.trimmed(), apart}) {
        if (where.isEmpty())
            continue;
        for (const Generation& generation : generationsIn(where, setName)) {
            if (seen.contains(generation.file))
                continue;
            seen.insert(generation.file);
            ListedBackup backup;
            backup.path = QDir(where).filePath(generation.file);
            backup.generation = generation;
            backup.bytes = double(QFileInfo(backup.path).size());
            backup.failedCheck = where == apart;
            // The loop does not stop at a match, so of several records for one file the last is
            // kept.
            for (const BackupRecord& record : records)
                if (record.file == generation.file)
                    backup.record = record;
            listed << backup;
        }
    }
    // Being stable, the sort leaves backups of the same moment in the order the folders were
    // searched.
    std::stable_sort(listed.begin(), listed.end(), [](const ListedBackup& a, const ListedBackup& b) {
        return a.generation.moment > b.generation.moment;
    });
    return listed;
}

} // namespace wy::accountsets
