#pragma once
// A backup as it is carried: the sealed backup (backup_seal.h) compressed
// by zstd into a file of its own form, itself sealed over every byte written
// (what a stick holds is what the seal vouches for). Its first bytes name the
// form and the size it unpacks to; then the compressed bytes, the digest and
// the seal's mark. A restore unpacks it into a folder of its own and reads
// what comes out as any backup; a file not of this form (an earlier version's
// backup) is read as it stands. Unpacking writes no more than the backup
// claims, refuses a claim no backup of its size could hold or the folder
// has no room for before writing anything, and stops at the first byte past
// the claim: a small file made to expand without end fills no disk.
#include <QString>

namespace wy::accountsets {

// Writes the backup at backupPath, compressed and sealed, to packedPath;
// empty on success, else why not.
QString packBackup(const QString& backupPath, const QString& packedPath);

struct UnpackedBackup {
    enum class State { Unpacked, NotPacked, Refused, Unreadable };
    State state = State::Unreadable;
    QString reason; // for the operator, naming the backup, when refused or unreadable
};

// Unpacks the backup at packedPath to unpackedPath (in the caller's own
// folder); NotPacked, writing nothing, for a file of another form. Whatever
// the refusal, unpackedPath is not left behind.
UnpackedBackup unpackBackup(const QString& packedPath, const QString& unpackedPath);

} // namespace wy::accountsets
