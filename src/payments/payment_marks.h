#pragma once
// The rows the operator marked in the payment list, each with the stamp
// fence it was marked at (row_stamps.h): a bulk command writes a marked row
// only while its stamp is no higher, that is while it stands as it stood when
// marked. A mark by condition (every unpaid row, every paid row) takes the
// fence of the read that found the rows; a row marked one by one, or by
// inverting the marks, the fence of the read the list's rows were first shown
// from, so that every value the operator saw is of that state or later. Rows
// are kept as runs of the list's bookmarks, one set for each fence.
#include "platform/db/bookmark_set.h"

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
    void mark(const db::BookmarkSet& rows, long long ceiling);
    void unmark(const db::BookmarkSet& rows);
    void clear() { groups_.clear(); }
    // Rows of every marked become unmarked, the others marked at the fence.
    void invert(const db::BookmarkSet& every, long long ceiling);
    // The marks as groups with these fences and rows (the rows of groups
    // carried over a new read of the list), the empty ones dropped.
    void restore(const std::vector<long long>& ceilings, const std::vector<db::BookmarkSet>& rows);

private:
    std::vector<Group> groups_; // none empty
};

} // namespace wy::payments
