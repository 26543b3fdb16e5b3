/*
 * Packs rows of cells into bytes and reads them back. A RowEncoder writes each cell as a tag
 * followed by its value, RowStore copies the finished row into blocks whose memory stays put as
 * more are added, and RowSlots keeps a pointer to each row by its number. Decoding copies no text
 * or blob: those cells point into the row's own bytes.
 */
#include "platform/db/engine/row_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace wy::db {

namespace {

// Blocks grow from small, so that the many recordsets of a few rows stay
// small, and past a quarter of a megabyte are huge pages: touching fresh
// memory a small page at a time is most of the cost of reading a large
// table, and a huge page comes in at one fault.
constexpr std::size_t FirstBlockSize = 16 * 1024;
constexpr std::size_t LastSmallBlockSize = 256 * 1024;
constexpr std::size_t HugePageSize = 2 * 1024 * 1024;

// Copies through memcpy because values follow one another unpadded, so p may be unaligned for T,
// and leaves p just past the value.
template <typename T>
T readAs(const std::uint8_t*& p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// Seven bits a byte, lowest first, the high bit set on all but the last: 300 is stored as 0xAC
// 0x02 and read as 44 + (2 << 7).
int readLength(const std::uint8_t*& p)
{
    std::uint32_t value = 0;
    int shift = 0;
    while (*p & 0x80) {
        value |= std::uint32_t(*p++ & 0x7f) << shift;
        shift += 7;
    }
    value |= std::uint32_t(*p++) << shift;
    return static_cast<int>(value);
}

} // namespace

// At least doubling keeps the cost of many small cells low; used_ + size covers a single cell
// larger than that.
void RowEncoder::grow(std::size_t size)
{
    buffer_.resize(std::max({buffer_.size() * 2, used_ + size, std::size_t(256)}));
}

void RowEncoder::addSized(std::uint8_t tag, const void* data, int size)
{
    // Five bytes of seven bits hold any 32-bit length.
    std::uint8_t length[5];
    std::size_t used = 0;
    for (auto rest = static_cast<std::uint32_t>(size);; rest >>= 7) {
        length[used++] = static_cast<std::uint8_t>(rest >= 0x80 ? (rest & 0x7f) | 0x80 : rest);
        if (rest < 0x80)
            break;
    }
    // Room is taken once for the whole cell, as growing the buffer could move it and leave p
    // dangling.
    std::uint8_t* p = room(1 + used + static_cast<std::size_t>(size));
    *p = tag;
    std::memcpy(p + 1, length, used);
    // An empty cell may come with a null pointer, which memcpy must not be given even for no
    // bytes.
    if (size > 0)
        std::memcpy(p + 1 + used, data, static_cast<std::size_t>(size));
}

void RowEncoder::add(const RawCell& cell)
{
    switch (cell.kind) {
    case RawCell::Kind::Null: addNull(); break;
    case RawCell::Kind::Integer: addInteger(cell.integer); break;
    // A real counted in ten-thousandths is stored as its integer, so that count comes back
    // exactly.
    case RawCell::Kind::Real:
        if (cell.tenThousandths)
            addTicks(cell.integer);
        else
            addReal(cell.real);
        break;
    case RawCell::Kind::Text: addText(cell.bytes, cell.size); break;
    case RawCell::Kind::Blob: addBlob(cell.bytes, cell.size); break;
    }
}

void* allocateRowMemory(std::size_t bytes)
{
    void* memory = nullptr;
    if (bytes >= HugePageSize / 2) {
        // aligned_alloc wants a multiple of the alignment, so 3 MB becomes 4 MB. The madvise is
        // only a hint, and its failure changes nothing but speed.
        const std::size_t size = (bytes + HugePageSize - 1) / HugePageSize * HugePageSize;
        memory = std::aligned_alloc(HugePageSize, size);
        if (memory)
            madvise(memory, size, MADV_HUGEPAGE);
    } else {
        memory = std::malloc(bytes);
    }
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

// free takes back memory from both malloc and aligned_alloc, so blocks of either kind share this
// deleter.
void RowStore::FreeBlock::operator()(std::uint8_t* block) const
{
    std::free(block);
}

// Blocks go 16, 32, 64, 128, 256 KB, then 2 MB each. A row never spans two blocks: what is left of
// the old one stays unused, and a row larger than the next size gets a block of its own size.
std::uint8_t* RowStore::allocate(std::size_t size)
{
    if (blocks_.empty() || blockUsed_ + size > blockSize_) {
        const std::size_t next = blocks_.empty() ? FirstBlockSize
            : blockSize_ < LastSmallBlockSize    ? blockSize_ * 2
                                                 : HugePageSize;
        blockSize_ = std::max(next, size);
        blocks_.emplace_back(static_cast<std::uint8_t*>(allocateRowMemory(blockSize_)));
        blockUsed_ = 0;
    }
    std::uint8_t* p = blocks_.back().get() + blockUsed_;
    blockUsed_ += size;
    return p;
}

// A chunk exists only while one of its rows has cells, so long stretches of unread rows cost one
// null pointer per chunk. The row must lie within the size already set.
void RowSlots::set(std::size_t row, const std::uint8_t* cells)
{
    std::unique_ptr<Chunk>& chunk = chunks_[row / ChunkRows];
    if (!chunk) {
        if (!cells)
            return;
        chunk = std::make_unique<Chunk>();
    }
    const std::uint8_t*& slot = chunk->rows[row % ChunkRows];
    // Only a change between null and not null counts; replacing one pointer by another leaves held
    // as it was.
    if (!slot && cells)
        ++chunk->held;
    else if (slot && !cells)
        --chunk->held;
    // Written before the chunk may go, since slot refers into it.
    slot = cells;
    if (chunk->held == 0)
        chunk.reset();
}

RowStore::RowId RowStore::append(const RowEncoder& row)
{
    const auto bytes = row.bytes();
    std::uint8_t* p = allocate(bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    const std::size_t id = rows_.size();
    rows_.resize(id + 1);
    rows_.set(id, p);
    return static_cast<RowId>(id);
}

// The row does not record how many cells it has, so cellCount must not exceed what was encoded.
// Text and blob cells are valid only as long as the row's memory.
void RowStore::decode(const std::uint8_t* row, int cellCount, std::vector<RawCell>& cells)
{
    cells.resize(cellCount);
    const std::uint8_t* p = row;
    for (RawCell& cell : cells) {
        switch (*p++) {
        case TagNull: cell.kind = RawCell::Kind::Null; break;
        case TagInt8:
            cell.kind = RawCell::Kind::Integer;
            cell.integer = readAs<std::int8_t>(p);
            break;
        case TagInt16:
            cell.kind = RawCell::Kind::Integer;
            cell.integer = readAs<std::int16_t>(p);
            break;
        case TagInt32:
            cell.kind = RawCell::Kind::Integer;
            cell.integer = readAs<std::int32_t>(p);
            break;
        case TagInt64:
            cell.kind = RawCell::Kind::Integer;
            cell.integer = readAs<std::int64_t>(p);
            break;
        case TagReal:
            cell.kind = RawCell::Kind::Real;
            cell.tenThousandths = false;
            cell.real = readAs<double>(p);
            break;
        case TagTicks32:
            cell.kind = RawCell::Kind::Real;
            cell.tenThousandths = true;
            cell.integer = readAs<std::int32_t>(p);
            // Both forms are filled in: integer holds the exact ticks, real the quotient.
            cell.real = static_cast<double>(cell.integer) / RowEncoder::TicksPerUnit;
            break;
        case TagTicks64:
            cell.kind = RawCell::Kind::Real;
            cell.tenThousandths = true;
            cell.integer = readAs<std::int64_t>(p);
            cell.real = static_cast<double>(cell.integer) / RowEncoder::TicksPerUnit;
            break;
        case TagText:
        case TagBlob:
            cell.kind = p[-1] == TagText ? RawCell::Kind::Text : RawCell::Kind::Blob;
            cell.size = readLength(p);
            cell.bytes = reinterpret_cast<const char*>(p);
            p += cell.size;
            break;
        default:
            cell.kind = RawCell::Kind::Text;
            // Short text has its length in the tag, already stepped over: a tag 3 above
            // TagShortText means 3 bytes follow.
            cell.size = p[-1] - TagShortText;
            cell.bytes = reinterpret_cast<const char*>(p);
            p += cell.size;
            break;
        }
    }
}

} // namespace wy::db
