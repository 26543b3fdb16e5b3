#pragma once
// What a restore on either engine makes of a backup before anything is put
// in place: its content read once into a file of the restore's own (the seal
// checked over the bytes read, backup_seal.h), refused unless it is an
// account-set file, and rebuilt by the program (backup_rows.h) into the set
// the restore puts in place. Nothing of a backup reaches a server but the
// rows the program copies: an earlier version's backup of a server set (an
// archive of the server's dump tool, whose texts the server would run) is
// refused unread.
#include <QString>

namespace wy::accountsets {

struct RebuiltBackup {
    QString failure;       // why the backup cannot be restored, naming it; empty when rebuilt
    bool verified = false; // its seal was checked (false for an earlier version's backup)
};

// The set of the backup at backupPath rebuilt at rebuiltPath, a new file of
// the caller's own.
RebuiltBackup rebuildBackup(const QString& backupPath, const QString& rebuiltPath);

} // namespace wy::accountsets
