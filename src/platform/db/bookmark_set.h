#pragma once
// Rows of one recordset named by their bookmarks, held as runs of bookmarks
// that follow each other: every row of a list of any length marked is one
// run (Recordset::bookmarksBetween), a lookup is a binary search over the
// runs, and the rows a set names are read by position
// (Recordset::positionsOf). A set is a set of bookmarks, not of places in the
// list: a removed row's bookmark names no row again, so a run that spans one
// simply has a row fewer, and a row that becomes known later has a bookmark
// no set made before holds. A copy shares the runs until either is changed,
// so that marks handed on (to a grid, from a reading) cost nothing however
// many runs they hold.
#include "platform/db/bookmark.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace wy::db {

class BookmarkSet {
public:
    BookmarkSet() = default;
    // The bookmarks given, in any order, repeated or not.
    static BookmarkSet of(std::vector<Bookmark> bookmarks);

    bool empty() const { return spans().empty(); }
    bool contains(Bookmark bookmark) const;
    // Adds or takes away the bookmarks from first to last (first <= last).
    void insert(Bookmark first, Bookmark last);
    void insert(Bookmark bookmark) { insert(bookmark, bookmark); }
    void erase(Bookmark first, Bookmark last);
    void erase(Bookmark bookmark) { erase(bookmark, bookmark); }
    void clear() { runs_.reset(); }
    BookmarkSet& operator|=(const BookmarkSet& other);
    // The bookmarks of within that this set does not hold.
    BookmarkSet complementWithin(const BookmarkSet& within) const;

    struct Run {
        Bookmark first;
        Bookmark last;
    };
    std::vector<Run> runs() const;
    // The set cut into sets of at most size bookmarks each, in order.
    std::vector<BookmarkSet> chunks(std::int64_t size) const;
    friend bool operator==(const BookmarkSet& a, const BookmarkSet& b)
    {
        return a.runs_ == b.runs_ || a.spans() == b.spans();
    }

private:
    friend class Recordset;
    using Span = std::pair<std::int64_t, std::int64_t>; // first and last, both held
    // Runs already ascending and apart (the rows a reading found), taken over as they are.
    explicit BookmarkSet(std::vector<Span> runs) : runs_(std::make_shared<std::vector<Span>>(std::move(runs))) {}
    const std::vector<Span>& spans() const;
    // The runs to change: this set's own, copied first where another set shares them.
    std::vector<Span>& edit();
    void insertSpan(Span span);
    std::shared_ptr<std::vector<Span>> runs_; // ascending, neither touching nor overlapping; none when empty
};

} // namespace wy::db
