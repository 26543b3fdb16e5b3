/*
 * Does set arithmetic on ascending runs of row numbers instead of on single rows. Each change
 * keeps at least one missing number between neighbouring runs, which the binary searches rely on
 * and which lets two equal sets be compared run by run. Copies share one vector: a change either
 * goes through edit(), which detaches the set first, or puts a newly built vector in place of the
 * old one.
 */
#include "platform/db/bookmark_set.h"

#include <algorithm>
#include <iterator>

namespace wy::db {

BookmarkSet BookmarkSet::of(std::vector<Bookmark> bookmarks)
{
    // In ascending order each bookmark meets the last run in insertSpan, so nothing is moved in
    // the middle; 5, 3, 4, 4 becomes the one run 3 to 5.
    if (!std::is_sorted(bookmarks.begin(), bookmarks.end())) // a reading's rows come in order
        std::sort(bookmarks.begin(), bookmarks.end());
    BookmarkSet set;
    for (Bookmark bookmark : bookmarks)
        if (bookmark.isValid())
            set.insertSpan({bookmark.row_, bookmark.row_});
    return set;
}

const std::vector<BookmarkSet::Span>& BookmarkSet::spans() const
{
    static const std::vector<Span> none;
    return runs_ ? *runs_ : none;
}

std::vector<BookmarkSet::Span>& BookmarkSet::edit()
{
    // Iterators taken from spans() before this call may belong to the shared vector, so the
    // changing methods call edit() first and search in what it returns.
    if (!runs_)
        runs_ = std::make_shared<std::vector<Span>>();
    else if (runs_.use_count() > 1)
        runs_ = std::make_shared<std::vector<Span>>(*runs_);
    return *runs_;
}

bool BookmarkSet::contains(Bookmark bookmark) const
{
    const std::vector<Span>& held = spans();
    // This finds the first run that starts beyond the row, so the run before it is the only one
    // that can hold the row.
    const auto after = std::upper_bound(held.begin(), held.end(), bookmark.row_,
                                        [](std::int64_t row, const Span& run) { return row < run.first; });
    return bookmark.isValid() && after != held.begin() && bookmark.row_ <= std::prev(after)->second;
}

void BookmarkSet::insert(Bookmark first, Bookmark last)
{
    if (first.isValid() && last.isValid() && first <= last)
        insertSpan({first.row_, last.row_});
}

void BookmarkSet::insertSpan(Span span)
{
    std::vector<Span>& own = edit();
    // Runs are mostly added in the order of the rows: the last one grows.
    if (own.empty() || span.first > own.back().second + 1) {
        own.push_back(span);
        return;
    }
    // Earlier runs end at least two before the last one starts, so a span starting here can reach
    // only the last: 3 to 5 with 6 to 8 becomes 3 to 8.
    if (span.first >= own.back().first) {
        own.back().second = std::max(own.back().second, span.second);
        return;
    }
    // The runs that touch or overlap the span merge with it.
    auto from = std::lower_bound(own.begin(), own.end(), span.first,
                                 [](const Span& run, std::int64_t row) { return run.second + 1 < row; });
    // From and to enclose the runs that overlap the span or lie right beside it. With runs 1-2,
    // 5-6 and 9-9, the span 3-4 takes in the first two and leaves 1-6 and 9-9.
    auto to = std::upper_bound(from, own.end(), span.second,
                               [](std::int64_t row, const Span& run) { return row + 1 < run.first; });
    if (from == to) {
        own.insert(from, span);
        return;
    }
    from->first = std::min(from->first, span.first);
    from->second = std::max(std::prev(to)->second, span.second);
    own.erase(std::next(from), to);
}

void BookmarkSet::erase(Bookmark first, Bookmark last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    const std::int64_t low = first.row_;
    const std::int64_t high = last.row_;
    std::vector<Span>& own = edit();
    // Unlike in insertSpan, a run that merely lies beside the range is not picked, since it loses
    // no row.
    auto from = std::lower_bound(own.begin(), own.end(), low,
                                 [](const Span& run, std::int64_t row) { return run.second < row; });
    auto to =
        std::upper_bound(from, own.end(), high, [](std::int64_t row, const Span& run) { return row < run.first; });
    if (from == to)
        return;
    // What stands out of the erased rows at either end stays.
    std::vector<Span> remaining;
    // Both ends are read before the erase below, which invalidates from and to. Taking 4-6 out of
    // 1-10 leaves 1-3 and 7-10.
    if (from->first < low)
        remaining.push_back({from->first, low - 1});
    if (std::prev(to)->second > high)
        remaining.push_back({high + 1, std::prev(to)->second});
    const auto at = own.erase(from, to);
    own.insert(at, remaining.begin(), remaining.end());
}

BookmarkSet& BookmarkSet::operator|=(const BookmarkSet& other)
{
    if (other.empty() || runs_ == other.runs_)
        return *this;
    if (empty()) {
        // An empty set simply shares the other's runs; edit() parts them at the first change.
        runs_ = other.runs_;
        return *this;
    }
    const std::vector<Span>& mine = spans();
    std::vector<Span> merged;
    merged.reserve(mine.size() + other.spans().size());
    // Both lists ascend by first row, so one merge orders them and the loop below joins what
    // touches or overlaps. The result is a new vector, which leaves sets sharing the old one as
    // they were.
    std::merge(mine.begin(), mine.end(), other.spans().begin(), other.spans().end(), std::back_inserter(merged));
    auto joined = std::make_shared<std::vector<Span>>();
    for (const Span& span : merged) {
        if (!joined->empty() && span.first <= joined->back().second + 1)
            joined->back().second = std::max(joined->back().second, span.second);
        else
            joined->push_back(span);
    }
    runs_ = std::move(joined);
    return *this;
}

BookmarkSet BookmarkSet::complementWithin(const BookmarkSet& within) const
{
    std::vector<Span> gaps;
    const std::vector<Span>& held = spans();
    // Both lists ascend, so run moves only forward over all the spans. For the span 1-10 and held
    // runs 3-4 and 8-12, the gaps are 1-2 and 5-7; next is then 13, past the span, so no tail is
    // added.
    auto run = held.begin();
    for (const Span& span : within.spans()) {
        std::int64_t next = span.first;
        // The runs before the span's end take their rows out of it.
        run = std::lower_bound(run, held.end(), next, [](const Span& r, std::int64_t row) { return r.second < row; });
        for (; run != held.end() && run->first <= span.second; ++run) {
            if (run->first > next)
                gaps.push_back({next, run->first - 1});
            next = std::max(next, run->second + 1);
            if (run->second > span.second)
                break; // it may reach into the next span
        }
        if (next <= span.second)
            gaps.push_back({next, span.second});
    }
    return gaps.empty() ? BookmarkSet() : BookmarkSet(std::move(gaps));
}

std::vector<BookmarkSet::Run> BookmarkSet::runs() const
{
    std::vector<Run> runs;
    runs.reserve(spans().size());
    for (const Span& span : spans())
        runs.push_back({Bookmark(span.first), Bookmark(span.second)});
    return runs;
}

std::vector<BookmarkSet> BookmarkSet::chunks(std::int64_t size) const
{
    std::vector<BookmarkSet> cut;
    // Starting as if a full chunk came before makes the first row open one, and an empty set gives
    // no chunks.
    std::int64_t inLast = size;
    for (auto [first, last] : spans()) {
        while (first <= last) {
            if (inLast == size) {
                cut.emplace_back();
                inLast = 0;
            }
            // Size has to be at least 1, or first would not advance. With size 4, the runs 1-3 and
            // 7-10 are cut into 1-3 with 7, and 8-10.
            const std::int64_t end = std::min(last, first + (size - inLast) - 1);
            cut.back().edit().emplace_back(first, end);
            inLast += end - first + 1;
            first = end + 1;
        }
    }
    return cut;
}

} // namespace wy::db
