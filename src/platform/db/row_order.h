#pragma once
// The rows of a snapshot in their order: every row made, less those removed.
// Rows are numbered as they are made, so the order is the number of rows made
// and the removed ones: a few bytes for a list of any length, where an entry
// per row would grow with it. Internal to the layer.
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace wy::db {

class RowOrder {
public:
    using RowId = std::uint32_t;

    int size() const { return static_cast<int>(made_ - removed_.size()); }
    // The row at the position, which must be below size().
    RowId at(int position) const
    {
        Q_ASSERT(position >= 0 && position < size());
        // The removed row i has removed_[i] - i rows before it that are not
        // removed; those standing at or before the position come before its row.
        std::size_t low = 0;
        std::size_t high = removed_.size();
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            if (removed_[middle] - middle <= static_cast<std::size_t>(position))
                low = middle + 1;
            else
                high = middle;
        }
        return static_cast<RowId>(position + low);
    }
    // The position of the row, or of the row after it when it was removed.
    int positionOf(RowId row) const
    {
        const RowId bounded = std::min(row, made_);
        const auto before = std::lower_bound(removed_.begin(), removed_.end(), bounded) - removed_.begin();
        return static_cast<int>(bounded - before);
    }
    bool contains(RowId row) const { return row < made_ && !std::binary_search(removed_.begin(), removed_.end(), row); }
    RowId made() const { return made_; }
    // Rows up to this number are made (rows are made in their order).
    void makeThrough(RowId made) { made_ = std::max(made_, made); }
    void remove(RowId row)
    {
        const auto at = std::lower_bound(removed_.begin(), removed_.end(), row);
        if (row < made_ && (at == removed_.end() || *at != row))
            removed_.insert(at, row);
    }

private:
    RowId made_ = 0;
    std::vector<RowId> removed_; // ascending
};

} // namespace wy::db
