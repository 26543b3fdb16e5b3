#include "accountsets/backup_seal.h"

#include "platform/db/database_copy.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QByteArray SealMark("WY-BACKUP-SHA256", 16);
constexpr qint64 DigestSize = 32;
constexpr qint64 SealSize = DigestSize + 16;
constexpr qint64 ChunkSize = 1 << 20;

QString named(const QString& path)
{
    return u"文件“"_s + QDir::toNativeSeparators(path) + u"”"_s;
}

// SHA-256 by the system's cryptographic library, which uses the processor's
// own instructions for it: the backup of a large set is hashed in a fraction
// of the time the operator would otherwise wait.
class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new())
    {
        working_ = context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1;
    }
    void addData(QByteArrayView data)
    {
        working_ = working_ && EVP_DigestUpdate(context_.get(), data.data(), std::size_t(data.size())) == 1;
    }
    // False when the file could not be read to its end.
    bool addData(QFile& file)
    {
        QByteArray chunk(ChunkSize, Qt::Uninitialized);
        for (;;) {
            const qint64 read = file.read(chunk.data(), ChunkSize);
            if (read <= 0)
                return read == 0;
            addData(QByteArrayView(chunk.constData(), read));
        }
    }
    // The digest; empty when the library failed.
    QByteArray result()
    {
        QByteArray digest(DigestSize, Qt::Uninitialized);
        unsigned int size = 0;
        if (!working_ || EVP_DigestFinal_ex(context_.get(), reinterpret_cast<unsigned char*>(digest.data()), &size) != 1
            || size != DigestSize)
            return {};
        return digest;
    }

private:
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> context_;
    bool working_ = false;
};

// The digest of the content and the mark as they stand, so that a change in
// the mark changes it too.
QByteArray digestOf(Sha256& content, const QByteArray& mark)
{
    content.addData(mark);
    return content.result();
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

UnsealedBackup unsealBackup(const QString& backupPath, const QString& contentPath)
{
    using State = UnsealedBackup::State;
    QFile backup(backupPath);
    if (!backup.open(QIODevice::ReadOnly))
        return {State::Unreadable, named(backupPath) + u"无法读取："_s + backup.errorString()};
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
            return {State::Unreadable, named(backupPath) + u"无法读取："_s + backup.errorString()};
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
                    named(backupPath) + u"已损坏：它由本版本备份，但末尾的校验值已缺失或不完整（文件可能被截短）。"_s};
        return {State::Unsealed, {}};
    }
    const QByteArray digest = digestOf(hash, mark);
    if (digest.isEmpty())
        return {State::Unreadable, named(backupPath) + u"无法计算校验值（SHA-256）。"_s};
    if (digest != stored)
        return {State::Damaged, named(backupPath) + u"已损坏：其内容与备份时写下的校验值（SHA-256）不符。"_s};
    return {State::Verified, {}};
}

} // namespace wy::accountsets
