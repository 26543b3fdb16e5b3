#pragma once
// The rows of a snapshot in their order: every row made. Rows are numbered as
// they are made, in their order, so the order is the number of rows made: a
// few bytes for a list of any length, where an entry per row would grow with
// it. Internal to the layer.
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace wy::db {

class RowOrder {
public:
    using RowId = std::uint32_t;
    // The rows reached from the list's end, before the rows between are
    // known, are numbered down from here, the last row's first: their
    // numbers stay in the list's order, after every other row's, and stay
    // theirs once the rows between come.
    static constexpr RowId LastRow = 0xFFFFFFFEu;
    // Whether a number is one of those (a list's positions are ints: a row
    // from the first is numbered below half the numbers).
    static constexpr bool numberedFromEnd(RowId row) { return row > LastRow / 2; }

    int size() const { return static_cast<int>(made_ + fromEnd_); }
    // The row at the position, which must be below size().
    RowId at(int position) const
    {
        Q_ASSERT(position >= 0 && position < size());
        const auto at = static_cast<RowId>(position);
        return at < made_ ? at : LastRow - (made_ + fromEnd_ - 1 - at);
    }
    // The position of the row; size() for a row not made.
    int positionOf(RowId row) const
    {
        if (row < made_)
            return static_cast<int>(row);
        return fromEnd(row) ? size() - 1 - static_cast<int>(LastRow - row) : size();
    }
    bool contains(RowId row) const { return row < made_ || fromEnd(row); }
    // Rows as runs of their numbers, first and last both held: ascending, apart.
    using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The positions of the rows the runs name (rows not made stand nowhere),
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
    // How many rows the runs name, rows not made not counted.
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
        const int firstFromEnd = static_cast<int>(made_);
        if (from <= std::min(to, firstFromEnd - 1))
            rows.emplace_back(at(from), at(std::min(to, firstFromEnd - 1)));
        if (std::max(from, firstFromEnd) <= to)
            rows.emplace_back(at(std::max(from, firstFromEnd)), at(to));
        return rows;
    }
    // The rows made from the first on.
    RowId made() const { return made_; }
    // The rows made from the last back.
    RowId madeFromEnd() const { return fromEnd_; }
    // Rows up to this number are made (rows are made in their order).
    void makeThrough(RowId made) { made_ = std::max(made_, made); }
    // The last rows, this many of them, are made.
    void makeFromEnd(RowId rows) { fromEnd_ = std::max(fromEnd_, rows); }

private:
    bool fromEnd(RowId row) const { return row <= LastRow && LastRow - row < fromEnd_; }
    // Each run's positions (begin held, end not), those of no row left out:
    // the rows from the first, then those from the end, whose numbers follow.
    template <typename Visit>
    void eachPositionRun(const Runs& rows, const Visit& visit) const
    {
        const std::int64_t lastFromStart = std::int64_t(made_) - 1;
        const std::int64_t firstFromEnd = std::int64_t(LastRow) - fromEnd_ + 1;
        for (auto [first, last] : rows) {
            if (const std::int64_t to = std::min(last, lastFromStart); std::max<std::int64_t>(first, 0) <= to)
                visit(static_cast<int>(std::max<std::int64_t>(first, 0)), static_cast<int>(to) + 1);
            const std::int64_t from = std::max(first, firstFromEnd);
            const std::int64_t to = std::min<std::int64_t>(last, LastRow);
            if (fromEnd_ > 0 && from <= to)
                visit(positionOf(static_cast<RowId>(from)), positionOf(static_cast<RowId>(to)) + 1);
        }
    }

    RowId made_ = 0;
    RowId fromEnd_ = 0;
};

} // namespace wy::db
