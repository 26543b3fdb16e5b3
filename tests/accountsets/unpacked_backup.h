#pragma once
// A backup's content as a restore reads it (the sealed set file, as an
// earlier version wrote its backups), unpacked beside the backup: the tests
// read what a backup holds through it.
#include "accountsets/backup_packing.h"
#include "accountsets/backup_seal.h"

#include <QString>

namespace wy::accountsets::testing {

// The unpacked file's path; empty when the backup did not unpack. The
// restore writes the content without its seal; sealed again, it is the
// sealed backup byte for byte (the seal is the digest of those bytes).
inline QString unpackedBeside(const QString& backup)
{
    using namespace Qt::StringLiterals;
    const QString unpacked = backup + u".unpacked"_s;
    const UnpackedBackup done = unpackBackup(backup, unpacked);
    if (done.state != UnpackedBackup::State::Unpacked || done.sealed.state != UnsealedBackup::State::Verified)
        return {};
    return sealBackup(unpacked).isEmpty() ? unpacked : QString();
}

} // namespace wy::accountsets::testing
