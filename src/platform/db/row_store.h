#pragma once
// The rows of a recordset snapshot in a compact form close to SQLite's own
// records: a tag byte per cell and only the bytes its value needs, in large
// blocks. Rows are encoded once when read and decoded cell by cell on access,
// so a large snapshot stays near the size of its data.
#include <cstdint>
#include <memory>
#include <vector>

namespace wy::db {

// One stored value as SQLite hands it over.
struct RawCell {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    const char* bytes = nullptr; // Text (UTF-8) and Blob; valid while the row is unchanged
    int size = 0;
};

// Builds the encoded form of one row, cell after cell.
class RowEncoder {
public:
    void clear() { buffer_.clear(); }
    void addNull();
    void addInteger(std::int64_t value);
    void addReal(double value);
    void addText(const char* utf8, int size);
    void addBlob(const void* data, int size);
    void add(const RawCell& cell);

    const std::vector<std::uint8_t>& bytes() const { return buffer_; }

private:
    void put(std::uint8_t tag, const void* data, std::size_t size);
    void addSized(std::uint8_t tag, const void* data, int size);
    std::vector<std::uint8_t> buffer_;
};

class RowStore {
public:
    using RowId = std::uint32_t;

    RowId append(const RowEncoder& row);
    // The row's cells become the encoder's; earlier decoded cells of it stay readable.
    void replace(RowId id, const RowEncoder& row);
    std::size_t size() const { return rows_.size(); }
    // Identifies the current encoding of a row: changes when the row is replaced.
    const std::uint8_t* data(RowId id) const { return rows_[id]; }

    static void decode(const std::uint8_t* row, int cellCount, std::vector<RawCell>& cells);

private:
    std::uint8_t* allocate(std::size_t size);

    struct FreeBlock {
        void operator()(std::uint8_t* block) const;
    };

    std::vector<const std::uint8_t*> rows_;
    std::vector<std::unique_ptr<std::uint8_t, FreeBlock>> blocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
};

} // namespace wy::db
