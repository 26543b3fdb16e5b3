/*
 * Tries a backup out by copying its rows into a scratch file and comparing what arrived. The order
 * matters: content must have opened without failure, and copyInto fills the readBack that
 * content.readBack then compares with the target.
 */
#include "accountsets/backup_check.h"

#include "accountsets/backup_content.h"
#include "accountsets/restore_work_folder.h"
#include "accountsets/set_copy.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

BackupCheck checkBackup(const QString& backupFile, const CopyStop& stop)
{
    BackupCheck check;
    // A failure counts as cancelled when a stop is asked for at that moment; an empty text means
    // the backup passed.
    const auto ended = [&](const QString& failure) {
        check.failure = failure;
        check.cancelled = !failure.isEmpty() && backup::stopAsked(stop);
        return check;
    };
    BackupContent content(backupFile, stop);
    if (!content.failure().isEmpty())
        return ended(content.failure());
    // The rows go where a restore's of a file set go, into a scratch file of a work folder of their own.
    const RestoreWorkFolder scratch;
    if (!scratch.failure().isEmpty())
        return ended(scratch.failure());
    SetPlace target = SetPlace::backupFile(scratch.filePath(u"check.ZQ"_s));
    CopyReadBack readBack;
    if (const QString failure = content.copyInto(target, readBack); !failure.isEmpty())
        return ended(failure);
    if (const QString failure = content.readBack(target, readBack); !failure.isEmpty())
        return ended(failure);
    for (const TableTally& table : readBack.source)
        check.rows += table.rows;
    // A stop asked for after the last comparison still ends the check as failed.
    return ended(backup::stopAsked(stop) ? backup::stopReason() : QString());
}

} // namespace wy::accountsets
