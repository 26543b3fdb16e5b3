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
#include "accountsets/backup_digest.h"

#include <QByteArray>
#include <QFile>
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

// Writes the content of a backup (without its seal) to contentPath, a file
// of the caller's own, as the backup's bytes come in their order, and checks
// the seal over the bytes written: so the content used afterwards is the
// content verified, read once whether it comes from a file or unpacked
// (backup_packing.h). A damaged backup is named as shownPath, the file the
// operator chose.
class UnsealingWriter {
public:
    // backupSize: how many bytes the backup has, its seal's among them if it has one.
    UnsealingWriter(const QString& contentPath, qint64 backupSize, const QString& shownPath);
    // The backup's next bytes; false when they could not be written (finish() says why).
    bool add(QByteArrayView bytes);
    // Once every byte is in: the backup's state, the content flushed. Once only.
    UnsealedBackup finish();
    // The content removed, whatever was written.
    void discard();

private:
    QFile content_;
    QString shownPath_;
    qint64 contentSize_ = 0; // what comes before the seal's place
    qint64 written_ = 0;
    QByteArray tail_; // the bytes in the seal's place
    Sha256 hash_;
    bool writable_ = true;
};

// Copies the content of the backup at backupPath (without its seal) to
// contentPath through an UnsealingWriter.
UnsealedBackup unsealBackup(const QString& backupPath, const QString& contentPath, const QString& shownPath);

} // namespace wy::accountsets
