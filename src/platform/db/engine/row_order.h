#pragma once
// The rows of a snapshot in their order: every row made, less those removed,
// with a few rows placed out of turn. Rows are numbered as they are made, so
// the order is the number of rows made, the removed ones and the placed ones:
// a few bytes for a list of any length, where an entry per row would grow
// with it. Internal to the layer.
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace wy::db {

class RowOrder {
public:
    using RowId = std::uint32_t;

    int size() const { return static_cast<int>(made_ - removed_.size() + placed_.size()); }
    // The row at the position, which must be below size().
    RowId at(int position) const
    {
        Q_ASSERT(position >= 0 && position < size());
        // The placed row i stands at the place of its row before, after the
        // placed rows before it.
        for (std::size_t i = 0; i < placed_.size(); ++i) {
            const int placedAt = inTurnPosition(placed_[i].before) + static_cast<int>(i);
            if (placedAt == position)
                return placed_[i].row;
            if (placedAt > position)
                return inTurnAt(position - static_cast<int>(i));
        }
        return inTurnAt(position - static_cast<int>(placed_.size()));
    }
    // The position of the row, or of the row after it when it was removed.
    int positionOf(RowId row) const
    {
        const auto placed =
            std::find_if(placed_.begin(), placed_.end(), [row](const Placed& p) { return p.row == row; });
        if (placed != placed_.end())
            return inTurnPosition(placed->before) + static_cast<int>(placed - placed_.begin());
        const auto before = std::upper_bound(placed_.begin(), placed_.end(), row,
                                             [](RowId r, const Placed& p) { return r < p.before; });
        return inTurnPosition(row) + static_cast<int>(before - placed_.begin());
    }
    bool contains(RowId row) const
    {
        return (row < made_ && !std::binary_search(removed_.begin(), removed_.end(), row))
            || std::any_of(placed_.begin(), placed_.end(), [row](const Placed& p) { return p.row == row; });
    }
    RowId made() const { return made_; }
    // Rows up to this number are made (rows are made in their order).
    void makeThrough(RowId made) { made_ = std::max(made_, made); }
    void remove(RowId row)
    {
        const auto placed =
            std::find_if(placed_.begin(), placed_.end(), [row](const Placed& p) { return p.row == row; });
        if (placed != placed_.end()) {
            placed_.erase(placed);
            return;
        }
        removeInTurn(row);
    }
    // The row, made in turn, stands just before the row before (or where it
    // would be when removed), after rows placed there earlier.
    void place(RowId row, RowId before)
    {
        removeInTurn(row);
        const auto at = std::upper_bound(placed_.begin(), placed_.end(), before,
                                         [](RowId b, const Placed& p) { return b < p.before; });
        placed_.insert(at, Placed{row, before});
    }

private:
    struct Placed {
        RowId row;
        RowId before;
    };

    RowId inTurnAt(int position) const
    {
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
    int inTurnPosition(RowId row) const
    {
        const RowId bounded = std::min(row, made_);
        const auto before = std::lower_bound(removed_.begin(), removed_.end(), bounded) - removed_.begin();
        return static_cast<int>(bounded - before);
    }
    void removeInTurn(RowId row)
    {
        const auto at = std::lower_bound(removed_.begin(), removed_.end(), row);
        if (row < made_ && (at == removed_.end() || *at != row))
            removed_.insert(at, row);
    }

    RowId made_ = 0;
    std::vector<RowId> removed_; // ascending
    std::vector<Placed> placed_; // by the row they stand before, then as placed
};

} // namespace wy::db
