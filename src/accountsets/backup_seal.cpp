#include "accountsets/backup_seal.h"

#include "accountsets/backup_digest.h"
#include "platform/db/database_copy.h"

#include <QDir>
#include <QFile>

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
    if (const db::DbError error = db::markApplicationId(path, BackupFileMark); error.isError())
        return named(path) + u"无法写入："_s + error.description;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return named(path) + u"无法写入："_s + file.errorString();
    Sha256 hash;
    if (!hash.addData(file))
        return named(path) + u"无法读取："_s + file.errorString();
    const QByteArray digest = digestOf(hash, SealMark);
    if (digest.isEmpty())
        return named(path) + u"无法计算校验值（SHA-256）。"_s;
    if (!file.seek(file.size()) || file.write(digest) != DigestSize || file.write(SealMark) != SealMark.size()
        || !file.flush())
        return named(path) + u"无法写入："_s + file.errorString();
    return {};
}

UnsealedBackup unsealBackup(const QString& backupPath, const QString& contentPath, const QString& shownPath)
{
    using State = UnsealedBackup::State;
    QFile backup(backupPath);
    if (!backup.open(QIODevice::ReadOnly))
        return {State::Unreadable, named(shownPath) + u"无法读取："_s + backup.errorString()};
    const qint64 size = backup.size();
    QByteArray mark;
    QByteArray stored;
    if (size >= SealSize && backup.seek(size - SealSize)) {
        stored = backup.read(DigestSize);
        mark = backup.read(SealMark.size());
    }
    const bool sealed = mark == SealMark;
    const qint64 contentSize = sealed ? size - SealSize : size;
    QFile content(contentPath);
    if (!backup.seek(0) || !content.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {State::Unreadable, named(contentPath) + u"无法写入："_s + content.errorString()};
    Sha256 hash;
    for (qint64 left = contentSize; left > 0;) {
        const QByteArray chunk = backup.read(std::min(left, ChunkSize));
        if (chunk.isEmpty())
            return {State::Unreadable, named(shownPath) + u"无法读取："_s + backup.errorString()};
        hash.addData(chunk);
        if (content.write(chunk) != chunk.size())
            return {State::Unreadable, named(contentPath) + u"无法写入："_s + content.errorString()};
        left -= chunk.size();
    }
    if (!content.flush())
        return {State::Unreadable, named(contentPath) + u"无法写入："_s + content.errorString()};
    if (!sealed) {
        if (db::applicationIdOf(contentPath) == BackupFileMark)
            return {State::Damaged,
                    named(shownPath) + u"已损坏：它由本版本备份，但末尾的校验值已缺失或不完整（文件可能被截短）。"_s};
        return {State::Unsealed, {}};
    }
    const QByteArray digest = digestOf(hash, mark);
    if (digest.isEmpty())
        return {State::Unreadable, named(shownPath) + u"无法计算校验值（SHA-256）。"_s};
    if (digest != stored)
        return {State::Damaged, named(shownPath) + u"已损坏：其内容与备份时写下的校验值（SHA-256）不符。"_s};
    return {State::Verified, {}};
}

} // namespace wy::accountsets
