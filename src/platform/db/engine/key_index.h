#pragma once
// The row of each key of a list, by the key's hash, so that a row a statement
// gives is found among the list's rows by its key. Keys come in reads of many
// at a time; each read's keys join the sorted ones at its end, so that the
// index costs a few bytes a key. Internal to the layer.
#include "platform/db/engine/row_store.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

    void add(const std::string& key, RowId row) { added_.emplace_back(hashOf(key), row); }
    // Sorts in the keys added since the last time.
    void settle()
    {
        if (added_.empty())
            return;
        std::sort(added_.begin(), added_.end());
        const auto middle = static_cast<std::ptrdiff_t>(rows_.size());
        rows_.insert(rows_.end(), added_.begin(), added_.end());
        std::inplace_merge(rows_.begin(), rows_.begin() + middle, rows_.end());
        added_.clear();
        added_.shrink_to_fit();
    }
    // The row of a key settled in, given how to tell a row's key.
    template <typename KeyOf>
    std::optional<RowId> find(const std::string& key, const KeyOf& keyOf) const
    {
        const std::uint64_t hash = hashOf(key);
        for (auto at = std::lower_bound(rows_.begin(), rows_.end(), std::pair{hash, RowId(0)});
             at != rows_.end() && at->first == hash; ++at)
            if (keyOf(at->second) == key)
                return at->second;
        return std::nullopt;
    }

private:
    static std::uint64_t hashOf(const std::string& key) { return std::hash<std::string>{}(key); }

    std::vector<std::pair<std::uint64_t, RowId>> rows_; // sorted
    std::vector<std::pair<std::uint64_t, RowId>> added_;
};

} // namespace wy::db
