#pragma once
// What a restore on either engine makes of a backup before anything is put
// in place: unpacked into a folder of the restore's own (backup_packing.h),
// its content read once into a file there (the seal checked over the bytes
// read, backup_seal.h), and read as a file from
// outside whether sealed or not (anyone can seal one): refused unless it
// declares the program's tables as the program does (backup_tables.h) and it
// is an account-set file holding only what the program would make for it
// (backup_rows.h); then copied by the program's row copy straight into the
// place the restore fills while the engine checks its every page beside the
// copy, damage refusing it: a new file, or the
// empty database of a server that takes the set's place. Nothing of a backup reaches a server
// but the rows the program copies: an earlier version's backup of a server
// set (an archive of the server's dump tool, whose texts the server would
// run) is refused unread.
#include "accountsets/backup_steps.h"
#include "accountsets/restore_work_folder.h"
#include "accountsets/set_copy.h"

#include <QString>

#include <future>

namespace wy::accountsets {

class BackupContent {
public:
    // Reads and checks the backup at backupPath. stop is asked as it is
    // unpacked, copied and checked: true fails the step under way.
    explicit BackupContent(const QString& backupPath, const CopyStop& stop = {});

    // Why the backup cannot be restored, naming it; empty when it can.
    const QString& failure() const { return failure_; }
    // Its seal was checked (false for an earlier version's backup).
    bool verified() const { return verified_; }

    // The backup's set made by the program at target (a file not there yet,
    // or an empty database) and its rows copied into it, checked there; a
    // file's reading back is left to readBack (set_copy.h: CopyReadBack),
    // which readLater receives. Empty on success, else why not; once only.
    QString copyInto(const SetPlace& target, CopyReadBack& readLater);
    // What copyInto made at target read back as readLater says, and the
    // engine's check of the content's every page, which runs from the copy
    // on, waited for: empty when the place holds the backup's every value
    // and the content is sound, else why not. Once, after copyInto.
    QString readBack(const SetPlace& target, const CopyReadBack& readLater);

private:
    // What the engine's check of every page finds of the content (database_copy.h), named as the backup.
    struct Damage {
        QString text;          // empty when sound
        bool rowsOnly = false; // only rows breaking a NOT NULL or CHECK: the copy names each itself
    };
    Damage damageOf() const;
    // Why a copy that failed (copied: why) did: the damage found, unless the copy named the rows it found.
    QString failureOf(const Said& copied);

    CopyStop stop_;
    RestoreWorkFolder work_;
    QString content_;
    QString named_;
    QString failure_;
    bool verified_ = false;
    QString backupPath_;
    std::future<Damage> damage_; // the engine's check of the content, from the copy on
};

} // namespace wy::accountsets
