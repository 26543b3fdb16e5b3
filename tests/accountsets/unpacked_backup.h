#pragma once
// A backup's content as a restore reads it (the sealed set file, as an
// earlier version wrote its backups), unpacked beside the backup: the tests
// read what a backup holds through it.
#include "accountsets/backup_packing.h"

#include <QString>

namespace wy::accountsets::testing {

// The unpacked file's path; empty when the backup did not unpack.
inline QString unpackedBeside(const QString& backup)
{
    using namespace Qt::StringLiterals;
    const QString unpacked = backup + u".unpacked"_s;
    return unpackBackup(backup, unpacked).state == UnpackedBackup::State::Unpacked ? unpacked : QString();
}

} // namespace wy::accountsets::testing
