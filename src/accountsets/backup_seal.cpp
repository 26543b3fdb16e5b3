/*
 * Appends a digest and a mark to a backup file, and splits such a file back into content and seal
 * while hashing the content. unsealBackup feeds the file in chunks to an UnsealingWriter, which
 * writes what lies before the seal's place and holds the rest in tail_ until finish() judges it.
 * The bytes must come in file order, and finish() after the last of them.
 */
#include "accountsets/backup_seal.h"

#include "accountsets/backup_digest.h"
#include "platform/db/database_copy.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

QString named(const QString& path)
{
    return u"文件“"_s + QDir::toNativeSeparators(path) + u"”"_s;
}

} // namespace

QString sealBackup(const QString& path)
{
    // A backup is written marked; marked again only where it is not, as its check may be reading it.
    if (db::applicationIdOf(path) != BackupFileMark)
        if (const db::DbError error = db::markApplicationId(path, BackupFileMark); error.isError())
            return named(path) + u"无法写入："_s + error.description;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return named(path) + u"无法写入："_s + file.errorString();
    // Hashed only after the marking above, which changes header bytes that the digest covers.
    Sha256 hash;
    if (!hash.addData(file))
        return named(path) + u"无法读取："_s + file.errorString();
    const QByteArray digest = digestOf(hash, SealMark);
    if (digest.isEmpty())
        return named(path) + u"无法计算校验值（SHA-256）。"_s;
    // The digest goes first and the mark last, the order finish() takes the tail apart in. The
    // flush belongs to the check, as buffered bytes may fail to reach the disk only then.
    if (!file.seek(file.size()) || file.write(digest) != DigestSize || file.write(SealMark) != SealMark.size()
        || !file.flush())
        return named(path) + u"无法写入："_s + file.errorString();
    return {};
}

// A file smaller than a seal has a content size of 0, so all its bytes go to tail_.
UnsealingWriter::UnsealingWriter(const QString& contentPath, qint64 backupSize, const QString& shownPath)
    : content_(contentPath), shownPath_(shownPath), contentSize_(std::max<qint64>(backupSize - SealSize, 0))
{
    writable_ = content_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool UnsealingWriter::add(QByteArrayView bytes)
{
    // A chunk may straddle the border: with 100 content bytes still due, a chunk of 130 gives 100
    // to the content and 30 to tail_.
    const qint64 toContent = std::min<qint64>(bytes.size(), contentSize_ - written_);
    if (toContent > 0) {
        const QByteArrayView content = bytes.first(toContent);
        hash_.addData(content);
        // Once false it stays false, and later writes are skipped.
        writable_ = writable_ && content_.write(content.data(), toContent) == toContent;
        written_ += toContent;
    }
    tail_.append(bytes.sliced(std::max<qint64>(toContent, 0)));
    return writable_;
}

UnsealedBackup UnsealingWriter::finish()
{
    using State = UnsealedBackup::State;
    const QByteArray mark = tail_.right(SealMark.size());
    // The length must fit exactly, since a short file can leave fewer bytes here than a seal has.
    const bool sealed = tail_.size() == SealSize && mark == SealMark;
    // Without a seal, the bytes in its place are content too.
    if (!sealed)
        writable_ = writable_ && content_.write(tail_) == tail_.size();
    // Flushed before the application id is read below, as that opens the file by its name and
    // would not see buffered bytes.
    if (!writable_ || !content_.flush())
        return {State::Unreadable, named(content_.fileName()) + u"无法写入："_s + content_.errorString()};
    if (!sealed) {
        if (db::applicationIdOf(content_.fileName()) == BackupFileMark)
            return {State::Damaged,
                    named(shownPath_) + u"已损坏：它由本版本备份，但末尾的校验值已缺失或不完整（文件可能被截短）。"_s};
        return {State::Unsealed, {}};
    }
    const QByteArray digest = digestOf(hash_, mark);
    if (digest.isEmpty())
        return {State::Unreadable, named(shownPath_) + u"无法计算校验值（SHA-256）。"_s};
    if (digest != tail_.left(DigestSize))
        return {State::Damaged, named(shownPath_) + u"已损坏：其内容与备份时写下的校验值（SHA-256）不符。"_s};
    return {State::Verified, {}};
}

void UnsealingWriter::discard()
{
    // QFile closes the file before removing it, so this needs no finish() first.
    content_.remove();
}

UnsealedBackup unsealBackup(const QString& backupPath, const QString& contentPath, const QString& shownPath)
{
    using State = UnsealedBackup::State;
    QFile backup(backupPath);
    if (!backup.open(QIODevice::ReadOnly))
        return {State::Unreadable, named(shownPath) + u"无法读取："_s + backup.errorString()};
    const qint64 size = backup.size();
    UnsealingWriter content(contentPath, size, shownPath);
    for (qint64 left = size; left > 0;) {
        const QByteArray chunk = backup.read(std::min(left, ChunkSize));
        // Nothing read while bytes are still due means a read error or a file that shrank since
        // its size was taken.
        if (chunk.isEmpty())
            return {State::Unreadable, named(shownPath) + u"无法读取："_s + backup.errorString()};
        if (!content.add(chunk))
            break; // finish() says why
        left -= chunk.size();
    }
    return content.finish();
}

} // namespace wy::accountsets
