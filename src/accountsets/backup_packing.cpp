#include "accountsets/backup_packing.h"

#include "accountsets/backup_digest.h"
#include "accountsets/written_apart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>
#include <QtEndian>

#include <zstd.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QByteArray PackedMark("WY-BACKUP-ZSTD-1", 16);
constexpr qint64 HeaderSize = 16 + 8;

// Chosen by measuring a server set's backup of 20,000 householders over 12
// periods (77 MB, its rows and keys) beside busy processes: level -1 makes
// 20.6 MB in 0.62 s, 1 makes 20.1 MB in 0.88 s, 3 makes 17.9 MB in 1.45 s,
// against the server's own dump of 14.3 MB. The operator waits for the
// backup, and 1.45 times the dump is small enough to carry.
constexpr int Level = -1;
// A set's backup shrinks about five times; a nearly empty one's pages of
// zeros far more, which the floor allows. A claim beyond both is no backup.
constexpr qint64 MostPlausibleRatio = 1000;
constexpr qint64 PlausibleFloor = qint64(256) << 20;
// What the folder keeps free besides the unpacked backup and its content.
constexpr qint64 SpareRoom = qint64(64) << 20;

QString fileNamed(const QString& path)
{
    return u"文件“"_s + QDir::toNativeSeparators(path) + u"”"_s;
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1 << 20), 'f', 1) + u" MB"_s;
}

struct FreeCompressor {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct FreeDecompressor {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// Writes data to the file and hashes it; false when it could not be written.
bool writeHashed(QFile& file, Sha256& hash, QByteArrayView data)
{
    hash.addData(data);
    return file.write(data.data(), data.size()) == data.size();
}

bool isPacked(QFile& file)
{
    return file.read(PackedMark.size()) == PackedMark;
}

// Refused as a file no backup of this size could be, or one the folder has no room for.
QString refusalOfClaim(qint64 claimed, qint64 packedSize, const QString& packedPath, const QString& contentPath)
{
    if (claimed > std::max(packedSize * MostPlausibleRatio, PlausibleFloor))
        return fileNamed(packedPath) + u"不是本程序写的备份：它只有 "_s + megabytes(packedSize) + u"，却声称解开后有 "_s
            + megabytes(claimed) + u"。"_s;
    const QString folder = QFileInfo(contentPath).absolutePath();
    const qint64 free = QStorageInfo(folder).bytesAvailable();
    if (claimed > free - SpareRoom)
        return u"临时文件夹“"_s + QDir::toNativeSeparators(folder) + u"”的可用空间（"_s + megabytes(free)
            + u"）不足以解开"_s + fileNamed(packedPath) + u"（需要 "_s + megabytes(claimed + SpareRoom)
            + u"）。请腾出磁盘空间后再恢复。"_s;
    return {};
}

// The packed backup's header and, at its end, the seal: its digest and mark (empty where the file is too short).
struct PackedEnds {
    QByteArray header;
    QByteArray digest;
    QByteArray mark;
};

PackedEnds readEnds(QFile& packed)
{
    PackedEnds ends;
    const qint64 size = packed.size();
    if (size >= HeaderSize + SealSize && packed.seek(0)) {
        ends.header = packed.read(HeaderSize);
        if (packed.seek(size - SealSize)) {
            ends.digest = packed.read(DigestSize);
            ends.mark = packed.read(SealMark.size());
        }
    }
    return ends;
}

// The packed content, read on from after the header, unpacked into contentPath, then the packed file's seal
// checked.
UnpackedBackup unpackContent(QFile& packed, const PackedEnds& ends, qint64 claimed, const QString& contentPath,
                             const CopyStop& stop)
{
    using State = UnpackedBackup::State;
    const QString packedPath = packed.fileName();
    const QString damaged = fileNamed(packedPath) + u"已损坏："_s;
    const qint64 size = packed.size();
    UnsealingWriter content(contentPath, claimed, packedPath);
    WrittenApart writing(content);
    const auto failed = [&](State state, const QString& why) {
        writing.stop();
        content.discard();
        return UnpackedBackup{state, why, {}};
    };
    const auto unwritten = [&] {
        writing.stop();
        return failed(State::Unreadable, content.finish().reason);
    };
    const std::unique_ptr<ZSTD_DCtx, FreeDecompressor> decompressor(ZSTD_createDCtx());
    if (!decompressor)
        return failed(State::Unreadable, fileNamed(packedPath) + u"无法解压：压缩库未能启动。"_s);
    Sha256 hash;
    hash.addData(ends.header);
    QByteArray out = writing.block();
    std::size_t filled = 0;
    qint64 written = 0;
    std::size_t frameLeft = 0;
    for (qint64 left = size - SealSize - HeaderSize; left > 0;) {
        if (backup::stopAsked(stop))
            return failed(State::Unreadable, backup::stopReason());
        const QByteArray in = packed.read(std::min(left, ChunkSize));
        if (in.isEmpty())
            return failed(State::Unreadable, fileNamed(packedPath) + u"无法读取："_s + packed.errorString());
        left -= in.size();
        hash.addData(in);
        ZSTD_inBuffer input{in.constData(), std::size_t(in.size()), 0};
        // A block filled may leave unpacked bytes in the library: it is asked again until one is not, unless
        // the frame ended with the block (asked again, the library would start on a next frame).
        for (bool more = true; more;) {
            ZSTD_outBuffer output{out.data(), std::size_t(out.size()), filled};
            frameLeft = ZSTD_decompressStream(decompressor.get(), &output, &input);
            if (ZSTD_isError(frameLeft))
                return failed(State::Refused,
                              damaged + u"压缩的内容无法解开（"_s + QString::fromUtf8(ZSTD_getErrorName(frameLeft))
                                  + u"）。"_s);
            written += qint64(output.pos - filled);
            filled = output.pos;
            if (written > claimed)
                return failed(State::Refused, damaged + u"解开的内容超出它声称的大小。"_s);
            const bool full = filled == std::size_t(out.size());
            if (full) {
                if (!writing.add(std::move(out), qsizetype(filled)))
                    return unwritten();
                out = writing.block();
                filled = 0;
            }
            more = input.pos < input.size || (full && frameLeft != 0);
        }
    }
    if (!writing.add(std::move(out), qsizetype(filled)) || !writing.finish())
        return unwritten();
    if (frameLeft != 0 || written != claimed)
        return failed(State::Refused, damaged + u"压缩的内容不完整。"_s);
    // The packed backup's seal first: the content's own is only read once what carried it is whole.
    const QByteArray digest = digestOf(hash, ends.mark);
    if (digest.isEmpty())
        return failed(State::Unreadable, fileNamed(packedPath) + u"无法计算校验值（SHA-256）。"_s);
    if (digest != ends.digest)
        return failed(State::Refused, damaged + u"其内容与备份时写下的校验值（SHA-256）不符。"_s);
    return {State::Unpacked, {}, content.finish()};
}

} // namespace

QString packBackup(const QString& backupPath, const QString& packedPath, const CopyStop& stop)
{
    QFile backup(backupPath);
    if (!backup.open(QIODevice::ReadOnly))
        return fileNamed(backupPath) + u"无法读取："_s + backup.errorString();
    QFile packed(packedPath);
    if (!packed.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fileNamed(packedPath) + u"无法写入："_s + packed.errorString();
    const std::unique_ptr<ZSTD_CCtx, FreeCompressor> compressor(ZSTD_createCCtx());
    const qint64 size = backup.size();
    if (!compressor || ZSTD_isError(ZSTD_CCtx_setParameter(compressor.get(), ZSTD_c_compressionLevel, Level))
        || ZSTD_isError(ZSTD_CCtx_setPledgedSrcSize(compressor.get(), quint64(size))))
        return fileNamed(packedPath) + u"无法压缩：压缩库未能启动。"_s;
    // The library's own threads compress while this one reads; a library built without them compresses here.
    ZSTD_CCtx_setParameter(compressor.get(), ZSTD_c_nbWorkers, std::clamp(QThread::idealThreadCount() - 1, 1, 4));

    Sha256 hash;
    QByteArray header = PackedMark;
    header.resize(HeaderSize);
    qToLittleEndian<quint64>(quint64(size), header.data() + PackedMark.size());
    if (!writeHashed(packed, hash, header))
        return fileNamed(packedPath) + u"无法写入："_s + packed.errorString();
    QByteArray in(ChunkSize, Qt::Uninitialized);
    QByteArray out(qsizetype(ZSTD_CStreamOutSize()), Qt::Uninitialized);
    for (qint64 left = size;;) {
        if (backup::stopAsked(stop))
            return backup::stopReason();
        const qint64 read = backup.read(in.data(), std::min(left, ChunkSize));
        if (read < 0 || (read == 0 && left > 0))
            return fileNamed(backupPath) + u"无法读取："_s + backup.errorString();
        left -= read;
        const ZSTD_EndDirective mode = left == 0 ? ZSTD_e_end : ZSTD_e_continue;
        ZSTD_inBuffer input{in.constData(), std::size_t(read), 0};
        for (bool finished = false; !finished;) {
            ZSTD_outBuffer output{out.data(), std::size_t(out.size()), 0};
            const std::size_t remaining = ZSTD_compressStream2(compressor.get(), &output, &input, mode);
            if (ZSTD_isError(remaining))
                return fileNamed(packedPath) + u"无法压缩："_s + QString::fromUtf8(ZSTD_getErrorName(remaining));
            if (!writeHashed(packed, hash, QByteArrayView(out.constData(), qsizetype(output.pos))))
                return fileNamed(packedPath) + u"无法写入："_s + packed.errorString();
            finished = mode == ZSTD_e_end ? remaining == 0 : input.pos == input.size;
        }
        if (left == 0)
            break;
    }
    const QByteArray digest = digestOf(hash, SealMark);
    if (digest.isEmpty())
        return fileNamed(packedPath) + u"无法计算校验值（SHA-256）。"_s;
    if (packed.write(digest) != DigestSize || packed.write(SealMark) != SealMark.size() || !packed.flush())
        return fileNamed(packedPath) + u"无法写入："_s + packed.errorString();
    return {};
}

UnpackedBackup unpackBackup(const QString& packedPath, const QString& contentPath, const CopyStop& stop)
{
    using State = UnpackedBackup::State;
    QFile packed(packedPath);
    if (!packed.open(QIODevice::ReadOnly))
        return {State::Unreadable, fileNamed(packedPath) + u"无法读取："_s + packed.errorString(), {}};
    if (!isPacked(packed))
        return {State::NotPacked, {}, {}};
    const QString damaged = fileNamed(packedPath) + u"已损坏："_s;
    const PackedEnds ends = readEnds(packed);
    if (ends.mark != SealMark || ends.header.size() != HeaderSize || !packed.seek(HeaderSize))
        return {State::Refused, damaged + u"末尾的校验值已缺失或不完整（文件可能被截短）。"_s, {}};
    const qint64 claimed = qint64(qFromLittleEndian<quint64>(ends.header.constData() + PackedMark.size()));
    if (claimed < 0)
        return {State::Refused, damaged + u"它声称的解开后大小无效。"_s, {}};
    if (QString refusal = refusalOfClaim(claimed, packed.size(), packedPath, contentPath); !refusal.isEmpty())
        return {State::Refused, refusal, {}};
    return unpackContent(packed, ends, claimed, contentPath, stop);
}

} // namespace wy::accountsets
