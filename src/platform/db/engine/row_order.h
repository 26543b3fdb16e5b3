#pragma once
// The rows of a snapshot in their order: every row made, less those removed,
// with a few rows placed out of turn. Rows are numbered as they are made, so
// the order is the number of rows made, the removed ones and the placed ones:
// a few bytes for a list of any length, where an entry per row would grow
// with it. Internal to the layer.
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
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
    // Rows as runs of their numbers, first and last both held: ascending,
    // apart. Rows placed out of turn break the match between numbers and
    // positions, so runs of one are turned into runs of the other here.
    using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The positions of the rows the runs name (removed ones stand nowhere),
    // as ascending runs of positions, begin held and end not.
    Runs positionsOf(const Runs& rows) const
    {
        Runs positions;
        for (auto [first, last] : rows) {
            if (first >= made_)
                break;
            last = std::min<std::int64_t>(last, made_ - 1);
            // The rows in turn stand in the order of their numbers, split
            // where rows are placed before one of them.
            auto from = static_cast<RowId>(std::max<std::int64_t>(first, 0));
            auto placed = placedAfter(placed_.begin(), from);
            for (;;) {
                const bool split = placed != placed_.end() && placed->before <= last;
                const RowId to = split ? placed->before : static_cast<RowId>(last + 1);
                if (const int rows = inTurnPosition(to) - inTurnPosition(from); rows > 0) {
                    const int begin = inTurnPosition(from) + static_cast<int>(placed - placed_.begin());
                    positions.emplace_back(begin, begin + rows);
                }
                if (!split)
                    break;
                from = to;
                placed = placedAfter(placed, from);
            }
        }
        for (std::size_t i = 0; i < placed_.size(); ++i)
            if (holds(rows, placed_[i].row)) {
                const int at = placedPosition(i);
                positions.emplace_back(at, at + 1);
            }
        return merged(std::move(positions), 0);
    }
    // The rows from position from to position to, both held, as runs of their numbers.
    Runs rowsBetween(int from, int to) const
    {
        from = std::max(from, 0);
        to = std::min(to, size() - 1);
        Runs rows;
        if (from > to)
            return rows;
        std::vector<RowId> elsewhere; // placed rows standing outside
        int placedBeforeFrom = 0;
        int placedBeforeEnd = 0;
        for (std::size_t i = 0; i < placed_.size(); ++i) {
            const int at = placedPosition(i);
            placedBeforeFrom += at < from ? 1 : 0;
            placedBeforeEnd += at <= to ? 1 : 0;
            if (at >= from && at <= to)
                rows.emplace_back(placed_[i].row, placed_[i].row);
            else
                elsewhere.push_back(placed_[i].row);
        }
        // The rows in turn there, less those placed elsewhere whose numbers
        // fall among theirs.
        const int low = from - placedBeforeFrom;
        const int high = to + 1 - placedBeforeEnd;
        if (low < high) {
            std::sort(elsewhere.begin(), elsewhere.end());
            std::int64_t next = inTurnAt(low);
            const std::int64_t last = inTurnAt(high - 1);
            for (const RowId row : elsewhere) {
                if (row < next || row > last)
                    continue;
                if (row > next)
                    rows.emplace_back(next, row - 1);
                next = row + 1;
            }
            if (next <= last)
                rows.emplace_back(next, last);
        }
        return merged(std::move(rows), 1);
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

    // The first placed row from it on that stands before a row after this one.
    std::vector<Placed>::const_iterator placedAfter(std::vector<Placed>::const_iterator from, RowId row) const
    {
        return std::upper_bound(from, placed_.end(), row, [](RowId r, const Placed& p) { return r < p.before; });
    }
    int placedPosition(std::size_t i) const { return inTurnPosition(placed_[i].before) + static_cast<int>(i); }
    static bool holds(const Runs& runs, RowId row)
    {
        const auto after = std::upper_bound(runs.begin(), runs.end(), std::int64_t(row),
                                            [](std::int64_t r, const auto& run) { return r < run.first; });
        return after != runs.begin() && row <= std::prev(after)->second;
    }
    // Sorted, with runs that overlap or lie within gap of each other joined.
    static Runs merged(Runs runs, std::int64_t gap)
    {
        std::sort(runs.begin(), runs.end());
        Runs joined;
        for (const auto& run : runs) {
            if (!joined.empty() && run.first <= joined.back().second + gap)
                joined.back().second = std::max(joined.back().second, run.second);
            else
                joined.push_back(run);
        }
        return joined;
    }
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
