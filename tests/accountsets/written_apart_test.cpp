// The content of a backup written on a thread of its own while the next
// bytes are unpacked: every byte written and hashed in the order handed on,
// through blocks used again many times, and a write that fails stops what
// is handed on after it without leaving the unpacking waiting.
#include "accountsets/backup_digest.h"
#include "accountsets/backup_seal.h"
#include "accountsets/written_apart.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wy::accountsets {
namespace {

using namespace Qt::StringLiterals;

constexpr int Blocks = 20; // more than the blocks in use at once

// The bytes of the n-th block handed on: each differs from the others in
// every byte, and the last is short, as the end of a backup is.
QByteArray bytesOf(int n)
{
    const qsizetype size = n == Blocks - 1 ? WrittenApart::BlockSize / 3 + 7 : WrittenApart::BlockSize;
    QByteArray bytes(size, Qt::Uninitialized);
    char* at = bytes.data();
    for (qsizetype i = 0; i < size; ++i)
        at[i] = char((i * 31 + n * 7) & 0xff);
    return bytes;
}

TEST(WrittenApartTest, EveryByteIsWrittenAndHashedInTheOrderHandedOn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray expected;
    for (int n = 0; n < Blocks; ++n)
        expected += bytesOf(n);
    Sha256 hash;
    hash.addData(expected);
    const QByteArray sealed = expected + digestOf(hash, SealMark) + SealMark;
    const QString contentPath = folder.filePath(u"content"_s);
    UnsealingWriter content(contentPath, sealed.size(), u"backup.bk"_s);
    {
        WrittenApart writing(content);
        qsizetype at = 0;
        while (at < sealed.size()) {
            QByteArray block = writing.block();
            const qsizetype size = std::min(block.size(), sealed.size() - at);
            std::copy_n(sealed.constData() + at, size, block.data());
            ASSERT_TRUE(writing.add(std::move(block), size));
            at += size;
        }
        ASSERT_TRUE(writing.finish());
    }
    const UnsealedBackup done = content.finish();
    EXPECT_EQ(done.state, UnsealedBackup::State::Verified) << done.reason.toStdString();
    QFile written(contentPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == expected);
}

TEST(WrittenApartTest, AWriteThatFailsRefusesWhatIsHandedOnAfterIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder that is not there: the content cannot be written at all.
    UnsealingWriter content(folder.filePath(u"missing/content"_s), qint64(Blocks) << 20, u"backup.bk"_s);
    WrittenApart writing(content);
    bool refused = false;
    for (int n = 0; n < Blocks && !refused; ++n)
        refused = !writing.add(writing.block(), WrittenApart::BlockSize);
    // Handed on faster than written, every block may be in before the first write fails: the end says so.
    EXPECT_FALSE(writing.finish());
    EXPECT_FALSE(writing.add(writing.block(), 1));
    EXPECT_EQ(content.finish().state, UnsealedBackup::State::Unreadable);
}

} // namespace
} // namespace wy::accountsets
