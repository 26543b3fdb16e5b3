#pragma once
// The row of each key of a list, by the key's hash, so that a row a statement
// gives is found among the list's rows by its key. Keys come in reads of many
// at a time; each read's keys join the sorted ones at its end, so that the
// index costs eight bytes a key. Internal to the layer.
#include "platform/db/engine/row_store.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wy::db {

// The encoded cells a RowEncoder holds, as a key to compare and hash.
inline std::string keyText(const RowEncoder& encoder)
{
    const auto& bytes = encoder.bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class KeyIndex {
public:
    using RowId = RowStore::RowId;

    void add(const std::string& key, RowId row) { added_.push_back({hashOf(key), row}); }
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
    }
    // The row of a key settled in, given how to tell a row's key.
    template <typename KeyOf>
    std::optional<RowId> find(const std::string& key, const KeyOf& keyOf) const
    {
        const Entry sought{hashOf(key), 0};
        for (auto at = std::lower_bound(rows_.begin(), rows_.end(), sought);
             at != rows_.end() && at->hash == sought.hash; ++at)
            if (keyOf(at->row) == key)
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
    static std::uint32_t hashOf(const std::string& key)
    {
        const std::uint64_t hash = std::hash<std::string>{}(key);
        return static_cast<std::uint32_t>(hash ^ (hash >> 32));
    }

    std::vector<Entry> rows_; // sorted
    // In blocks, so that a read of many keys is never copied as it grows.
    std::deque<Entry> added_;
};

} // namespace wy::db
