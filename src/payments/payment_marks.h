#pragma once
// The rows the operator marked in the payment list, each with the stamp
// fence it was marked at (row_stamps.h): a bulk command writes a marked row
// only while its stamp is no higher, that is while it stands as it stood when
// marked. A mark by condition (every unpaid row, every paid row) takes the
// fence of the read that found the rows; a row marked one by one, or by
// inverting the marks, the fence of the read the list's rows were first shown
// from, so that every value the operator saw is of that state or later. Rows
// are kept as runs of the list's bookmarks, one set for each fence. Beside
// them, by row key, what the operator saw of each row when it was marked
// (shown_row.h): a row written since its fence is still written while what the
// list shows of it is as it was.
#include "platform/db/bookmark_set.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace wy::payments {

class PaymentMarks {
public:
    struct Group {
        long long ceiling = 0;
        db::BookmarkSet rows;
    };

    const std::vector<Group>& groups() const { return groups_; }
    db::BookmarkSet all() const;
    bool contains(db::Bookmark row) const;

    // Marks the rows at the fence; a row marked before takes the new one.
    void mark(db::BookmarkSet rows, long long ceiling);
    void unmark(const db::BookmarkSet& rows);
    void clear()
    {
        groups_.clear();
        seen_.clear();
    }
    // Rows of every marked become unmarked, the others marked at the fence.
    void invert(const db::BookmarkSet& every, long long ceiling);
    // The marks over the list read again: each group's rows as they stand
    // now (rowsNow), with the fence they were marked at; those gone dropped.
    void carryOver(const std::function<db::BookmarkSet(const db::BookmarkSet&)>& rowsNow);

    // What the operator saw of the row of that key (shown_row.h) when marking it.
    using SeenRows = std::unordered_map<std::uint64_t, std::uint64_t>;
    void see(std::uint64_t key, std::uint64_t shown) { seen_[key] = shown; }
    std::optional<std::uint64_t> seen(std::uint64_t key) const;
    const SeenRows& seenRows() const { return seen_; }
    void restoreSeen(SeenRows seen) { seen_ = std::move(seen); }

private:
    std::vector<Group> groups_; // none empty
    SeenRows seen_;             // rows unmarked since may stay: a row marked again is seen again
};

} // namespace wy::payments
