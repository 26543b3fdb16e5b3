// A packed backup made by any correct zstd writer unpacks: one frame or
// several, its content ending on the unpacker's block or anywhere else.
#include "accountsets/backup_packing.h"
#include "accountsets/written_apart.h"

#include "file_bytes.h"
#include "forged_backup.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zstd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// A sealed backup of size bytes, whose content packs, yet is not all alike.
QByteArray sealedOf(qsizetype size)
{
    QByteArray content(size - testing::SealBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i / 7) % 251);
    return testing::sealedTheEarlierWay(content);
}

QByteArray frameOf(const QByteArray& content)
{
    QByteArray frame(qsizetype(ZSTD_compressBound(std::size_t(content.size()))), Qt::Uninitialized);
    const std::size_t size =
        ZSTD_compress(frame.data(), std::size_t(frame.size()), content.constData(), std::size_t(content.size()), 3);
    EXPECT_FALSE(ZSTD_isError(size));
    frame.resize(qsizetype(size));
    return frame;
}

// The backup's form about the frames: its mark and claimed size before them, its seal after.
QByteArray packedBackup(const QByteArray& content, const QList<QByteArray>& frames)
{
    QByteArray bytes("WY-BACKUP-ZSTD-1", 16);
    bytes.resize(24);
    qToLittleEndian<quint64>(quint64(content.size()), bytes.data() + 16);
    for (const QByteArray& frame : frames)
        bytes += frame;
    return testing::sealedTheEarlierWay(bytes);
}

TEST(BackupPacking, AnyCorrectWritersFramesUnpackWhereverTheyEnd)
{
    constexpr qsizetype Block = WrittenApart::BlockSize;
    const QByteArray whole = sealedOf(Block);
    const QByteArray two = sealedOf(2 * Block);
    const QByteArray short1 = sealedOf(Block - 1);
    const QByteArray odd = sealedOf(Block + 12345);
    // The sealed backup cut where the frames part.
    const QByteArray half = sealedOf(Block * 5 / 2);
    const struct {
        const char* name;
        QByteArray content;
        QList<QByteArray> frames;
    } cases[] = {
        {"one frame ending on the block", whole, {frameOf(whole)}},
        {"one frame ending on the second block", two, {frameOf(two)}},
        {"one frame ending a byte before the block", short1, {frameOf(short1)}},
        {"one frame ending within a block", odd, {frameOf(odd)}},
        {"two frames, each ending on a block", two, {frameOf(two.left(Block)), frameOf(two.mid(Block))}},
        {"two frames, the first ending within a block",
         half,
         {frameOf(half.left(Block / 2)), frameOf(half.mid(Block / 2))}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString packed = folder.filePath(u"packed.bk"_s);
    const QString content = folder.filePath(u"content"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testing::writeBytes(packed, packedBackup(c.content, c.frames)));
        const UnpackedBackup done = unpackBackup(packed, content);
        EXPECT_EQ(done.state, UnpackedBackup::State::Unpacked) << done.reason.toStdString();
        EXPECT_EQ(done.sealed.state, UnsealedBackup::State::Verified) << done.sealed.reason.toStdString();
        EXPECT_TRUE(testing::bytesOf(content) == c.content.left(c.content.size() - testing::SealBytes));
    }
}

} // namespace
} // namespace wy::accountsets
