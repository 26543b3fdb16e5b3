#pragma once
// The rows of a recordset snapshot in a compact form close to SQLite's own
// records: a tag byte per cell and only the bytes its value needs, in large
// blocks. Rows are encoded once when read and decoded cell by cell on access,
// so a large snapshot stays near the size of its data.
#include "platform/db/raw_cell.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace wy::db {

// The tag byte that starts each encoded cell. A text shorter than
// ShortTextLimit bytes, as most are, is the tag TagShortText plus its length
// and then its bytes.
enum CellTag : std::uint8_t {
    TagNull,
    TagInt8,
    TagInt16,
    TagInt32,
    TagInt64,
    TagReal,
    TagText,
    TagBlob,
    TagTicks32,
    TagTicks64,
    TagShortText = 16
};
constexpr int ShortTextLimit = 256 - TagShortText;

// Builds the encoded form of one row, cell after cell. A full read encodes
// every value it keeps through here, so the cells are written in place into a
// buffer that only ever grows.
class RowEncoder {
public:
    void clear() { used_ = 0; }
    void addNull() { *room(1) = TagNull; }
    void addInteger(std::int64_t value)
    {
        if (value >= INT8_MIN && value <= INT8_MAX)
            put(TagInt8, static_cast<std::int8_t>(value));
        else if (value >= INT16_MIN && value <= INT16_MAX)
            put(TagInt16, static_cast<std::int16_t>(value));
        else if (value >= INT32_MIN && value <= INT32_MAX)
            put(TagInt32, static_cast<std::int32_t>(value));
        else
            put(TagInt64, value);
    }
    void addReal(double value)
    {
        // Money is stored as a real number with at most four decimals: such a
        // value is held in four bytes as ten-thousandths when it reads back exactly.
        const double scaled = value * TicksPerUnit;
        if (scaled >= INT32_MIN && scaled <= INT32_MAX) {
            const auto ticks = static_cast<std::int32_t>(scaled);
            if (ticks == scaled && ticks / TicksPerUnit == value && std::signbit(value) == (ticks < 0)) {
                put(TagTicks32, ticks);
                return;
            }
        }
        put(TagReal, value);
    }
    // Money an engine gives exactly, in ten-thousandths: held exactly, however
    // large (a Double holds only about fifteen digits of it).
    void addTicks(std::int64_t ticks)
    {
        if (ticks >= INT32_MIN && ticks <= INT32_MAX)
            put(TagTicks32, static_cast<std::int32_t>(ticks));
        else
            put(TagTicks64, ticks);
    }
    void addText(const char* utf8, int size)
    {
        if (size < 0 || size >= ShortTextLimit) {
            addSized(TagText, utf8, size);
            return;
        }
        std::uint8_t* p = room(1 + static_cast<std::size_t>(size));
        *p = static_cast<std::uint8_t>(TagShortText + size);
        if (size > 0)
            std::memcpy(p + 1, utf8, static_cast<std::size_t>(size));
    }
    void addBlob(const void* data, int size) { addSized(TagBlob, data, size); }
    void add(const RawCell& cell);

    std::span<const std::uint8_t> bytes() const { return {buffer_.data(), used_}; }

    static constexpr double TicksPerUnit = 10000;

private:
    std::uint8_t* room(std::size_t size)
    {
        if (buffer_.size() - used_ < size)
            grow(size);
        std::uint8_t* p = buffer_.data() + used_;
        used_ += size;
        return p;
    }
    void grow(std::size_t size);
    template <typename T>
    void put(std::uint8_t tag, T value)
    {
        std::uint8_t* p = room(1 + sizeof value);
        *p = tag;
        std::memcpy(p + 1, &value, sizeof value);
    }
    void addSized(std::uint8_t tag, const void* data, int size);

    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

// Memory for the blocks of encoded rows: from a megabyte on it comes in huge
// pages (see row_store.cpp). Freed with std::free.
void* allocateRowMemory(std::size_t bytes);

// Where each row's cells are, by row number. The slots come in chunks of
// rows, each made when a row in it is first given cells and let go of with
// the last of them, so that a list fetched a page at a time keeps slots only
// for the pages it holds, however many rows it counts.
class RowSlots {
public:
    std::size_t size() const { return size_; }
    void resize(std::size_t size)
    {
        size_ = size;
        chunks_.resize((size + ChunkRows - 1) / ChunkRows);
    }
    const std::uint8_t* operator[](std::size_t row) const
    {
        const Chunk* chunk = chunks_[row / ChunkRows].get();
        return chunk ? chunk->rows[row % ChunkRows] : nullptr;
    }
    // nullptr lets go of the row's cells.
    void set(std::size_t row, const std::uint8_t* cells);

private:
    static constexpr std::size_t ChunkRows = 1024;
    struct Chunk {
        std::array<const std::uint8_t*, ChunkRows> rows{};
        std::size_t held = 0; // slots that are not nullptr
    };
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::size_t size_ = 0;
};

class RowStore {
public:
    using RowId = std::uint32_t;

    RowId append(const RowEncoder& row);
    // Count rows whose cells are not known yet: each is adopted before it is read.
    void appendPending(std::size_t count) { rows_.resize(rows_.size() + count); }
    // The row's cells are encoded bytes the caller keeps until it releases the row.
    void adopt(RowId id, const std::uint8_t* row) { rows_.set(id, row); }
    // The row's cells are not known any more, as a pending row's.
    void release(RowId id) { rows_.set(id, nullptr); }
    std::size_t size() const { return rows_.size(); }
    // Identifies the current encoding of a row: changes when the row is
    // adopted again; nullptr while its cells are not known.
    const std::uint8_t* data(RowId id) const { return rows_[id]; }

    // Sets only the fields that the kind of each cell uses.
    static void decode(const std::uint8_t* row, int cellCount, std::vector<RawCell>& cells);

private:
    std::uint8_t* allocate(std::size_t size);

    struct FreeBlock {
        void operator()(std::uint8_t* block) const;
    };

    RowSlots rows_;
    std::vector<std::unique_ptr<std::uint8_t, FreeBlock>> blocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
};

} // namespace wy::db
