#pragma once
// A backup as it is carried: the sealed backup (backup_seal.h) compressed
// by zstd into a file of its own form, itself sealed over every byte written
// (what a stick holds is what the seal vouches for). Its first bytes name the
// form and the size it unpacks to; then the compressed bytes, the digest and
// the seal's mark. A restore unpacks it into a folder of its own, the
// content of the sealed backup written as it comes out and both seals
// checked in that one pass; a file not of this form (an earlier version's
// backup) is read as it stands. Unpacking writes no more than the backup
// claims, refuses a claim no backup of its size could hold or the folder
// has no room for before writing anything, and stops at the first byte past
// the claim: a small file made to expand without end fills no disk.
#include "accountsets/backup_seal.h"
#include "accountsets/backup_steps.h"

#include <QString>

namespace wy::accountsets {

// Writes the backup at backupPath, compressed and sealed, to packedPath;
// empty on success, else why not (also where stop, asked between blocks,
// stopped it).
QString packBackup(const QString& backupPath, const QString& packedPath, const CopyStop& stop = {});

struct UnpackedBackup {
    enum class State { Unpacked, NotPacked, Refused, Unreadable };
    State state = State::Unreadable;
    QString reason;        // for the operator, naming the backup, when refused or unreadable
    UnsealedBackup sealed; // when unpacked: the sealed backup's own seal over its content
};

// Unpacks the backup at packedPath, writing the content of the sealed backup
// it holds (without that seal) to contentPath, in the caller's own folder;
// NotPacked, writing nothing, for a file of another form. Whatever the
// refusal, contentPath is not left behind; the content is the caller's to
// remove when the sealed backup's own seal refuses it. stop is asked between
// blocks: true ends it Unreadable, nothing left.
UnpackedBackup unpackBackup(const QString& packedPath, const QString& contentPath, const CopyStop& stop = {});

} // namespace wy::accountsets
