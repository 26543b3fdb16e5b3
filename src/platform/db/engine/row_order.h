#pragma once
// The rows of a snapshot in their order: every row made. Rows are numbered as
// they are made, in their order, so the order is a few stretches of numbers,
// one after another: a few bytes for a list of any length, where an entry
// per row would grow with it. A list read whole is one stretch from 0; one
// paged before its count has the rows read from the first, then those read
// around a row found among them, then those read from the end, each a
// stretch of its own whose numbers stay in the list's order and stay theirs
// once the rows between come. Internal to the layer.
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
    // Whether a number is in the upper half, where rows read from the end
    // (or around a row found far from both ends) are numbered.
    static constexpr bool numberedFromEnd(RowId row) { return row > LastRow / 2; }

    // Rows numbered first to first + count - 1, one after another in the list.
    struct Stretch {
        RowId first = 0;
        RowId count = 0;
        bool meetsNext = false; // no row of the list stands between it and the next
        RowId end() const { return first + count; }
        bool holds(RowId row) const { return row >= first && row - first < count; }
    };

    RowOrder() : stretches_{Stretch{}} {}

    int size() const
    {
        RowId rows = 0;
        for (const Stretch& stretch : stretches_)
            rows += stretch.count;
        return static_cast<int>(rows);
    }
    // The row at the position, which must be below size().
    RowId at(int position) const
    {
        Q_ASSERT(position >= 0 && position < size());
        auto at = static_cast<RowId>(position);
        for (const Stretch& stretch : stretches_) {
            if (at < stretch.count)
                return stretch.first + at;
            at -= stretch.count;
        }
        return LastRow;
    }
    // The position of the row; size() for a row not made.
    int positionOf(RowId row) const
    {
        RowId before = 0;
        for (const Stretch& stretch : stretches_) {
            if (stretch.holds(row))
                return static_cast<int>(before + row - stretch.first);
            before += stretch.count;
        }
        return static_cast<int>(before);
    }
    bool contains(RowId row) const { return stretchOf(row) < stretches_.size(); }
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
        Runs rows;
        std::int64_t begin = 0;
        for (const Stretch& stretch : stretches_) {
            const std::int64_t end = begin + stretch.count;
            const std::int64_t first = std::max<std::int64_t>(from, begin);
            const std::int64_t last = std::min<std::int64_t>(to, end - 1);
            if (first <= last)
                rows.emplace_back(stretch.first + (first - begin), stretch.first + (last - begin));
            begin = end;
        }
        return rows;
    }
    // The stretches, in the list's order: the rows from the first on first
    // (maybe none), those read from the end last.
    const std::vector<Stretch>& stretches() const { return stretches_; }
    // The stretch that holds the row; stretches().size() for none.
    std::size_t stretchOf(RowId row) const
    {
        std::size_t at = 0;
        while (at < stretches_.size() && !stretches_[at].holds(row))
            ++at;
        return at;
    }
    // The rows made from the first on.
    RowId made() const { return stretches_.front().count; }
    // The rows made from the last back.
    RowId madeFromEnd() const { return hasEnd() ? stretches_.back().count : 0; }
    // Rows up to this number are made (rows are made in their order).
    void makeThrough(RowId made) { stretches_.front().count = std::max(stretches_.front().count, made); }
    // The last rows, this many of them, are made.
    void makeFromEnd(RowId rows)
    {
        if (!hasEnd())
            stretches_.push_back({LastRow + 1, 0, false});
        growBefore(stretches_.size() - 1, rows - std::min(rows, stretches_.back().count));
    }
    // A stretch of one row placed after the stretch at the index (before the
    // rows from the end), numbered halfway between its neighbours' numbers
    // so that each has room to grow towards the other; the row's number.
    RowId placeAfter(std::size_t stretch)
    {
        Q_ASSERT(stretch + 1 < stretches_.size() || !hasEnd() || stretch + 1 == stretches_.size() - 1);
        const RowId from = stretches_[stretch].end();
        const RowId to = stretch + 1 < stretches_.size() ? stretches_[stretch + 1].first : LastRow + 1;
        const RowId row = from + (to - from) / 2;
        stretches_.insert(stretches_.begin() + static_cast<std::ptrdiff_t>(stretch) + 1, Stretch{row, 1, false});
        return row;
    }
    // Numbers free between the stretch and the one before (or after) it.
    RowId roomBefore(std::size_t stretch) const
    {
        return stretch == 0 ? 0 : stretches_[stretch].first - stretches_[stretch - 1].end();
    }
    RowId roomAfter(std::size_t stretch) const
    {
        return (stretch + 1 < stretches_.size() ? stretches_[stretch + 1].first : LastRow + 1)
            - stretches_[stretch].end();
    }
    // The stretch gains rows before its first (or after its last), numbered on down (up) from it.
    void growBefore(std::size_t stretch, RowId rows)
    {
        Q_ASSERT(rows <= roomBefore(stretch));
        stretches_[stretch].first -= rows;
        stretches_[stretch].count += rows;
    }
    void growAfter(std::size_t stretch, RowId rows)
    {
        Q_ASSERT(rows <= roomAfter(stretch));
        stretches_[stretch].count += rows;
    }
    // No row stands between the stretch and the next.
    void meetNext(std::size_t stretch) { stretches_[stretch].meetsNext = true; }
    bool hasEnd() const { return stretches_.size() > 1 && stretches_.back().end() == LastRow + 1; }

private:
    // Each run's positions (begin held, end not), those of no row left out,
    // stretch by stretch.
    template <typename Visit>
    void eachPositionRun(const Runs& rows, const Visit& visit) const
    {
        for (auto [first, last] : rows) {
            std::int64_t begin = 0;
            for (const Stretch& stretch : stretches_) {
                const std::int64_t from = std::max<std::int64_t>(first, stretch.first);
                const std::int64_t to = std::min<std::int64_t>(last, std::int64_t(stretch.end()) - 1);
                if (from <= to)
                    visit(static_cast<int>(begin + from - stretch.first),
                          static_cast<int>(begin + to - stretch.first) + 1);
                begin += stretch.count;
            }
        }
    }

    std::vector<Stretch> stretches_;
};

} // namespace wy::db
