#include "platform/db/bookmark_set.h"

#include <algorithm>
#include <iterator>

namespace wy::db {

BookmarkSet BookmarkSet::of(std::vector<Bookmark> bookmarks)
{
    if (!std::is_sorted(bookmarks.begin(), bookmarks.end())) // a reading's rows come in order
        std::sort(bookmarks.begin(), bookmarks.end());
    BookmarkSet set;
    for (Bookmark bookmark : bookmarks)
        if (bookmark.isValid())
            set.insertSpan({bookmark.row_, bookmark.row_});
    return set;
}

bool BookmarkSet::contains(Bookmark bookmark) const
{
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), bookmark.row_,
                                        [](std::int64_t row, const Span& run) { return row < run.first; });
    return bookmark.isValid() && after != runs_.begin() && bookmark.row_ <= std::prev(after)->second;
}

void BookmarkSet::insert(Bookmark first, Bookmark last)
{
    if (first.isValid() && last.isValid() && first <= last)
        insertSpan({first.row_, last.row_});
}

void BookmarkSet::insertSpan(Span span)
{
    // Runs are mostly added in the order of the rows: the last one grows.
    if (runs_.empty() || span.first > runs_.back().second + 1) {
        runs_.push_back(span);
        return;
    }
    if (span.first >= runs_.back().first) {
        runs_.back().second = std::max(runs_.back().second, span.second);
        return;
    }
    // The runs that touch or overlap the span merge with it.
    auto from = std::lower_bound(runs_.begin(), runs_.end(), span.first,
                                 [](const Span& run, std::int64_t row) { return run.second + 1 < row; });
    auto to = std::upper_bound(from, runs_.end(), span.second,
                               [](std::int64_t row, const Span& run) { return row + 1 < run.first; });
    if (from == to) {
        runs_.insert(from, span);
        return;
    }
    from->first = std::min(from->first, span.first);
    from->second = std::max(std::prev(to)->second, span.second);
    runs_.erase(std::next(from), to);
}

void BookmarkSet::erase(Bookmark first, Bookmark last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    const std::int64_t low = first.row_;
    const std::int64_t high = last.row_;
    auto from = std::lower_bound(runs_.begin(), runs_.end(), low,
                                 [](const Span& run, std::int64_t row) { return run.second < row; });
    auto to =
        std::upper_bound(from, runs_.end(), high, [](std::int64_t row, const Span& run) { return row < run.first; });
    if (from == to)
        return;
    // What stands out of the erased rows at either end stays.
    std::vector<Span> kept;
    if (from->first < low)
        kept.push_back({from->first, low - 1});
    if (std::prev(to)->second > high)
        kept.push_back({high + 1, std::prev(to)->second});
    const auto at = runs_.erase(from, to);
    runs_.insert(at, kept.begin(), kept.end());
}

BookmarkSet& BookmarkSet::operator|=(const BookmarkSet& other)
{
    std::vector<Span> merged;
    merged.reserve(runs_.size() + other.runs_.size());
    std::merge(runs_.begin(), runs_.end(), other.runs_.begin(), other.runs_.end(), std::back_inserter(merged));
    runs_.clear();
    for (const Span& span : merged) {
        if (!runs_.empty() && span.first <= runs_.back().second + 1)
            runs_.back().second = std::max(runs_.back().second, span.second);
        else
            runs_.push_back(span);
    }
    return *this;
}

BookmarkSet BookmarkSet::complementWithin(const BookmarkSet& within) const
{
    BookmarkSet gaps;
    auto run = runs_.begin();
    for (const Span& span : within.runs_) {
        std::int64_t next = span.first;
        // The runs before the span's end take their rows out of it.
        run = std::lower_bound(run, runs_.end(), next, [](const Span& r, std::int64_t row) { return r.second < row; });
        for (; run != runs_.end() && run->first <= span.second; ++run) {
            if (run->first > next)
                gaps.runs_.push_back({next, run->first - 1});
            next = std::max(next, run->second + 1);
            if (run->second > span.second)
                break; // it may reach into the next span
        }
        if (next <= span.second)
            gaps.runs_.push_back({next, span.second});
    }
    return gaps;
}

std::vector<BookmarkSet::Run> BookmarkSet::runs() const
{
    std::vector<Run> runs;
    runs.reserve(runs_.size());
    for (const Span& span : runs_)
        runs.push_back({Bookmark(span.first), Bookmark(span.second)});
    return runs;
}

std::vector<BookmarkSet> BookmarkSet::chunks(std::int64_t size) const
{
    std::vector<BookmarkSet> cut;
    std::int64_t inLast = size;
    for (auto [first, last] : runs_) {
        while (first <= last) {
            if (inLast == size) {
                cut.emplace_back();
                inLast = 0;
            }
            const std::int64_t end = std::min(last, first + (size - inLast) - 1);
            cut.back().runs_.emplace_back(first, end);
            inLast += end - first + 1;
            first = end + 1;
        }
    }
    return cut;
}

} // namespace wy::db
