#pragma once
// The row of each key of a list, by the key's hash, so that a row a statement
// gives is found among the list's rows by its key. Keys come in reads of many
// at a time; each read's keys join the sorted ones at its end, so that the
// index costs eight bytes a key, and half a byte for where each run of hashes
// starts. Internal to the layer.
#include "platform/db/engine/row_store.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wy::db {

// The encoded cells a RowEncoder holds, as a key to compare and hash.
inline std::string_view keyBytes(const RowEncoder& encoder)
{
    const auto& bytes = encoder.bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline std::string keyText(const RowEncoder& encoder)
{
    return std::string(keyBytes(encoder));
}

class KeyIndex {
public:
    using RowId = RowStore::RowId;

    void add(std::string_view key, RowId row) { added_.push_back({hashOf(key), row}); }
    // Sorts in the keys added since the last time.
    void settle()
    {
        if (added_.empty())
            return;
        const auto middle = static_cast<std::ptrdiff_t>(rows_.size());
        if (rows_.empty())
            rows_.reserve(added_.size()); // a list's keys mostly come in one read: no room to spare
        rows_.insert(rows_.end(), added_.begin(), added_.end());
        added_.clear();
        added_.shrink_to_fit();
        std::sort(rows_.begin() + middle, rows_.end());
        std::inplace_merge(rows_.begin(), rows_.begin() + middle, rows_.end());
        fillBuckets();
    }
    // The row of a key settled in, given how to tell whether a row has it.
    template <typename HasKey>
    std::optional<RowId> find(std::string_view key, const HasKey& hasKey) const
    {
        const Entry sought{hashOf(key), 0};
        for (auto at = firstNotBefore(sought); at != rows_.end() && at->hash == sought.hash; ++at)
            if (hasKey(at->row))
                return at->row;
        return std::nullopt;
    }

private:
    // Half a hash is enough to find a key among a list's: the few keys that
    // share one are told apart by their text. Eight bytes a key.
    struct Entry {
        std::uint32_t hash;
        RowId row;
        bool operator<(const Entry& other) const { return hash != other.hash ? hash < other.hash : row < other.row; }
    };
    static std::uint32_t hashOf(std::string_view key)
    {
        const std::uint64_t hash = std::hash<std::string_view>{}(key);
        return static_cast<std::uint32_t>(hash ^ (hash >> 32));
    }
    // The first entry of the hashes from a bucket's on (their first bits).
    std::vector<Entry>::const_iterator firstNotBefore(const Entry& sought) const
    {
        if (rows_.empty())
            return rows_.end();
        const std::size_t bucket = static_cast<std::size_t>(std::uint64_t(sought.hash) >> shift_);
        return std::lower_bound(rows_.begin() + bucketStarts_[bucket], rows_.begin() + bucketStarts_[bucket + 1],
                                sought);
    }
    // The hashes spread evenly: buckets of about eight entries each, half a
    // byte a key, so that a key is found in a few neighbouring reads rather
    // than a search over every entry.
    void fillBuckets()
    {
        int bits = 0;
        while (bits < 28 && (std::size_t(8) << bits) < rows_.size())
            ++bits;
        shift_ = 32 - bits;
        bucketStarts_.assign((std::size_t(1) << bits) + 1, 0);
        std::size_t entry = 0;
        for (std::size_t bucket = 0; bucket + 1 < bucketStarts_.size(); ++bucket) {
            bucketStarts_[bucket] = static_cast<std::uint32_t>(entry);
            while (entry < rows_.size() && (std::uint64_t(rows_[entry].hash) >> shift_) == bucket)
                ++entry;
        }
        bucketStarts_.back() = static_cast<std::uint32_t>(rows_.size());
    }

    std::vector<Entry> rows_; // sorted
    std::vector<std::uint32_t> bucketStarts_;
    int shift_ = 32;
    // In blocks, so that a read of many keys is never copied as it grows.
    std::deque<Entry> added_;
};

} // namespace wy::db
