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

    int size() const { return static_cast<int>(made_); }
    // The row at the position, which must be below size().
    RowId at(int position) const
    {
        Q_ASSERT(position >= 0 && position < size());
        return static_cast<RowId>(position);
    }
    // The position of the row; size() for a row not made.
    int positionOf(RowId row) const { return static_cast<int>(std::min(row, made_)); }
    bool contains(RowId row) const { return row < made_; }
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
        if (from > to)
            return {};
        return {{at(from), at(to)}};
    }
    RowId made() const { return made_; }
    // Rows up to this number are made (rows are made in their order).
    void makeThrough(RowId made) { made_ = std::max(made_, made); }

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
};

} // namespace wy::db
