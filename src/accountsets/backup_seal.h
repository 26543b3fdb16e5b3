#pragma once
// Every backup the program writes carries the SHA-256 of its every byte at
// its end, so that a restore can tell a backup exactly as written from one
// changed anywhere (a damaged disk, a cut copy, a byte edited by hand): the
// backup's own content (an account-set file, which SQLite reads past the
// seal) followed by the digest of the content and the seal's mark, and the
// mark itself. The content is marked as a backup of this program in its
// header (SQLite's application id), which no cut at the end removes: a
// marked backup without its whole seal is damaged. A backup of an earlier
// version has neither; it restores as before, unverified.
#include <QString>

#include <cstdint>

namespace wy::accountsets {

// "WYBK": the header's mark of a backup of this program, which every file a
// backup writes carries from its first write on, so that one broken off
// (the program killed) is damage, never an earlier version's backup. A set
// in use carries none.
inline constexpr std::uint32_t BackupFileMark = 0x5759424B;

// Appends the seal to the file at path; empty on success, else why not.
QString sealBackup(const QString& path);

struct UnsealedBackup {
    enum class State { Verified, Unsealed, Damaged, Unreadable };
    State state = State::Unreadable;
    QString reason; // for the operator, naming the file, when damaged or unreadable
};

// Copies the content of the backup at backupPath (without its seal) to
// contentPath, a file of the caller's own, checking the seal over the bytes
// copied: so the content used afterwards is the content verified. A damaged
// backup is named as shownPath, the file the operator chose (backupPath may
// be what the restore unpacked from it, backup_packing.h).
UnsealedBackup unsealBackup(const QString& backupPath, const QString& contentPath, const QString& shownPath);

} // namespace wy::accountsets
