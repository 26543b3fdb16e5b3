#pragma once
// The rows of a snapshot in their order: every row made, less those removed.
// Rows are numbered as they are made, in their order, so the order is the
// number of rows made and the removed ones: a few bytes for a list of any
// length, where an entry per row would grow with it. Internal to the layer.
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <utility>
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
    // Rows as runs of their numbers, first and last both held: ascending, apart.
    using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The positions of the rows the runs name (removed ones stand nowhere),
    // as ascending runs of positions, begin held and end not.
    Runs positionsOf(const Runs& rows) const
    {
        Runs positions;
        eachPositionRun(rows, [&positions](int begin, int end) {
            if (!positions.empty() && positions.back().second == begin)
                positions.back().second = end;
            else
                positions.emplace_back(begin, end);
        });
        return positions;
    }
    // How many rows the runs name, removed ones not counted.
    long long countIn(const Runs& rows) const
    {
        long long count = 0;
        eachPositionRun(rows, [&count](int begin, int end) { count += end - begin; });
        return count;
    }
    // The rows from position from to position to, both held, as runs of their numbers.
    Runs rowsBetween(int from, int to) const
    {
        from = std::max(from, 0);
        to = std::min(to, size() - 1);
        Runs rows;
        if (from > to)
            return rows;
        // The rows between, less the removed ones among them.
        std::int64_t next = at(from);
        const std::int64_t last = at(to);
        for (auto removed = std::lower_bound(removed_.begin(), removed_.end(), RowId(next));
             removed != removed_.end() && *removed < last; ++removed) {
            if (*removed > next)
                rows.emplace_back(next, *removed - 1);
            next = *removed + 1;
        }
        rows.emplace_back(next, last);
        Q_ASSERT(rows.front().first <= rows.back().second);
        return rows;
    }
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
    // Each run's positions (begin held, end not), those of no row left out.
    template <typename Visit>
    void eachPositionRun(const Runs& rows, const Visit& visit) const
    {
        for (auto [first, last] : rows) {
            if (first >= made_)
                break;
            const auto from = static_cast<RowId>(std::max<std::int64_t>(first, 0));
            const auto to = static_cast<RowId>(std::min<std::int64_t>(last, made_ - 1) + 1);
            const int begin = positionOf(from);
            const int end = positionOf(to);
            if (end > begin)
                visit(begin, end);
        }
    }

    RowId made_ = 0;
    std::vector<RowId> removed_; // ascending
};

} // namespace wy::db
