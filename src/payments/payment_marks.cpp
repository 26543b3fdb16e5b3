/*
 * Keeps marked rows in groups by fence, so that a row lies in one group at most and no group stays
 * empty. Marking first takes the rows out of their old groups, and inverting is built on marking.
 * What the operator saw is kept apart by row key and is untouched by unmarking or inverting.
 */
#include "payments/payment_marks.h"

#include <algorithm>

namespace wy::payments {

db::BookmarkSet PaymentMarks::all() const
{
    if (groups_.size() == 1)
        return groups_.front().rows;
    db::BookmarkSet rows;
    for (const Group& group : groups_)
        rows |= group.rows;
    return rows;
}

bool PaymentMarks::contains(db::Bookmark row) const
{
    return std::any_of(groups_.begin(), groups_.end(), [row](const Group& group) { return group.rows.contains(row); });
}

std::optional<std::uint64_t> PaymentMarks::seen(std::uint64_t key) const
{
    const auto found = seen_.find(key);
    return found == seen_.end() ? std::nullopt : std::optional(found->second);
}

void PaymentMarks::mark(db::BookmarkSet rows, long long ceiling)
{
    if (rows.empty())
        return;
    // This must precede the search, since it may erase groups and so invalidate an iterator into
    // them.
    unmark(rows);
    const auto same =
        std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.ceiling == ceiling; });
    if (same != groups_.end())
        same->rows |= rows;
    else
        groups_.push_back({ceiling, std::move(rows)});
}

void PaymentMarks::unmark(const db::BookmarkSet& rows)
{
    for (Group& group : groups_)
        group.rows = rows.complementWithin(group.rows);
    std::erase_if(groups_, [](const Group& group) { return group.rows.empty(); });
}

void PaymentMarks::invert(const db::BookmarkSet& every, long long ceiling)
{
    // Taken before the groups are cleared, as it depends on them.
    const db::BookmarkSet unmarked = all().complementWithin(every);
    groups_.clear();
    mark(unmarked, ceiling);
}

void PaymentMarks::carryOver(const std::function<db::BookmarkSet(const db::BookmarkSet&)>& rowsNow)
{
    for (Group& group : groups_)
        group.rows = rowsNow(group.rows);
    std::erase_if(groups_, [](const Group& group) { return group.rows.empty(); });
}

} // namespace wy::payments
