/*
 * Keeps the row numbers of a partly read list matched to their keys as further keysets arrive.
 * Rows are known in stretches: up from 0, down from RowOrder::LastRow, and both ways around a base
 * number for a row found in between. A read that extends a stretch is cut where it meets a known
 * key, then the order, the pending cells and the stretch's keyset move on together. Once a whole
 * read matches every stretch, one keyset answers by place, and rows already numbered keep their
 * numbers.
 */
#include "platform/db/engine/known_rows.h"

#include <QtGlobal>

namespace wy::db {

namespace {

// The row of the key among a stretch's keys (by their numbers in it), within those taken.
std::optional<RowOrder::RowId> heldIn(const Keyset* keys, const std::string& key)
{
    const std::optional<RowOrder::RowId> row = keys ? keys->rowOf(key) : std::nullopt;
    // A cut keyset keeps its keys in store and index and only lowers size: of 100 keys cut to 60,
    // the key at 75 is still found here but belongs to another stretch.
    return row && *row < keys->size ? row : std::nullopt;
}

} // namespace

// Gives the keyset holding a row and the row's index in it, or a null keyset where the row is not
// known. Not read whole, the number alone tells the stretch.
std::pair<const Keyset*, KnownKeys::RowId> KnownKeys::place(RowId row) const
{
    if (whole_) {
        // Read whole, the keys are the list's by place.
        const auto position = static_cast<RowId>(order_.positionOf(row));
        return {first_ && position < first_->size ? first_.get() : nullptr, position};
    }
    if (row < first_->size)
        return {first_.get(), row};
    // The from-end keyset counts down, so LastRow - 2 is its key 2. Testing against LastRow first
    // keeps the subtraction from going below zero.
    if (fromEnd_ && row <= RowOrder::LastRow && RowOrder::LastRow - row < fromEnd_->size)
        return {fromEnd_.get(), RowOrder::LastRow - row};
    for (const Amid& amid : amid_) {
        // Both keysets of a found row begin with that row. The base is answered from after, and
        // before serves from its key 1 on: with base 1000, row 997 is key 3 of before.
        if (row >= amid.base && row - amid.base < amid.after->size)
            return {amid.after.get(), row - amid.base};
        if (row < amid.base && amid.base - row < amid.before->size)
            return {amid.before.get(), amid.base - row};
    }
    return {nullptr, 0};
}

const std::uint8_t* KnownKeys::keyData(RowId row) const
{
    const auto [keys, at] = place(row);
    return keys ? keys->keys.data(at) : nullptr;
}

std::string KnownKeys::keyOf(RowId row) const
{
    const auto [keys, at] = place(row);
    return keys ? keys->keyOf(at) : std::string();
}

// The reverse of place: the index in the keyset is turned back into a number, counted up or down
// as that stretch is numbered.
std::optional<KnownKeys::RowId> KnownKeys::rowOfKey(const std::string& key) const
{
    if (whole_) {
        const std::optional<RowId> position = heldIn(first_.get(), key);
        return position && std::cmp_less(*position, order_.size()) ? std::optional(order_.at(int(*position)))
                                                                   : std::nullopt;
    }
    if (const std::optional<RowId> row = heldIn(first_.get(), key))
        return row;
    if (const std::optional<RowId> row = heldIn(fromEnd_.get(), key))
        return RowOrder::LastRow - *row;
    for (const Amid& amid : amid_) {
        if (const std::optional<RowId> row = heldIn(amid.after.get(), key))
            return amid.base + *row;
        if (const std::optional<RowId> row = heldIn(amid.before.get(), key))
            return amid.base - *row;
    }
    return std::nullopt;
}

// The keyset to read on from at one edge of a stretch, or null where the list's own start or end
// lies there. Stretch 0 is the first rows, stretch i is amid_[i - 1], and the end, where there is
// one, comes last.
std::shared_ptr<const Keyset> KnownKeys::readOnFrom(std::size_t stretch, bool after) const
{
    const auto& stretches = order_.stretches();
    if (whole_ || stretch >= stretches.size())
        return nullptr;
    const bool end = order_.hasEnd() && stretch + 1 == stretches.size();
    if (after)
        return end ? nullptr : stretch == 0 ? first_ : amid_[stretch - 1].after;
    return stretch == 0 ? nullptr : end ? fromEnd_ : amid_[stretch - 1].before;
}

std::shared_ptr<const Keyset> KnownKeys::byPlace() const
{
    if (order_.stretches().size() == 1)
        return first_;
    // Several stretches are copied out in list order: 3 first rows and 2 from the end become rows
    // 0 to 4, LastRow being row 4.
    auto known = std::make_shared<Keyset>();
    known->keyCount = first_->keyCount;
    for (int position = 0; position < order_.size(); ++position) {
        const auto [keys, at] = place(order_.at(position));
        known->appendKeyOf(*keys, at);
    }
    known->size = static_cast<RowId>(known->keys.size());
    known->index.settle();
    return known;
}

std::optional<RowsCarried::RowId> RowsCarried::now(RowId before) const
{
    const std::string key = before_.keyOf(before);
    // An empty key means the old number was not known; a key the new read lacks means the row is
    // no longer in the list.
    return key.empty() ? std::nullopt : heldIn(now_.get(), key);
}

KnownRows::RowId KnownRows::append(const RowEncoder& row)
{
    const RowId id = cells_.append(row);
    keys_.order_.makeThrough(id + 1);
    return id;
}

// Starts the numbering again from 0, so row numbers held from before no longer fit and need
// RowsCarried to translate them.
void KnownRows::open(std::shared_ptr<const Keyset> keys, bool whole)
{
    keys_ = KnownKeys();
    keys_.whole_ = whole;
    keys_.first_ = std::move(keys);
    cells_ = ListRows();
    cells_.appendPending(keys_.first_->size);
    keys_.order_.makeThrough(keys_.first_->size);
    check();
}

// Expects the read to begin with the known keys already held, so only those after them are
// checked. True means a key of the list was met, and read.size is then that key's index: known 50,
// read 150, key 120 held gives size 120. A cut for lack of room alone gives false.
bool KnownRows::cutAtKnown(Keyset& read, RowId known, RowId room) const
{
    read.size = std::min<RowId>(read.size, known + room);
    for (RowId row = known; row < read.size; ++row)
        if (keys_.rowOfKey(read.keyOf(row))) {
            read.size = row;
            return true;
        }
    return false;
}

void KnownRows::takeAfterFirst(std::shared_ptr<Keyset> read)
{
    Q_ASSERT(!whole() && !stretches().front().meetsNext);
    RowOrder& order = keys_.order_;
    const RowId known = keys_.first_->size;
    // Must run while first_ is still the old keyset; once replaced, the first new key would be
    // found as known and end the read there.
    if (cutAtKnown(*read, known, order.roomAfter(0)))
        order.meetNext(0);
    keys_.first_ = std::move(read);
    cells_.appendPending(keys_.first_->size - known);
    order.makeThrough(keys_.first_->size);
    check();
}

void KnownRows::takeFromEnd(std::shared_ptr<Keyset> read)
{
    Q_ASSERT(!whole());
    RowOrder& order = keys_.order_;
    const RowId known = keys_.fromEnd_ ? keys_.fromEnd_->size : 0;
    // The end stretch has to exist, even with no rows, before its index and the room before it are
    // asked for.
    order.makeFromEnd(known);
    const std::size_t end = order.stretches().size() - 1;
    if (cutAtKnown(*read, known, order.roomBefore(end)))
        order.meetNext(end - 1);
    keys_.fromEnd_ = std::move(read);
    // LastRow names the downward run, not the next free number, so it is passed also when the run
    // already has rows.
    cells_.appendPending(RowOrder::LastRow, true, keys_.fromEnd_->size - known);
    order.makeFromEnd(keys_.fromEnd_->size);
    check();
}

// Grows a found row's stretch on one side. The base stays fixed, so numbers already given out
// hold: with 21 keys known before it, a read of 61 adds rows base - 21 to base - 60.
void KnownRows::takeAmid(std::size_t stretch, bool after, std::shared_ptr<Keyset> read)
{
    Q_ASSERT(!whole() && stretch > 0 && stretch <= keys_.amid_.size());
    RowOrder& order = keys_.order_;
    KnownKeys::Amid& amid = keys_.amid_[stretch - 1];
    std::shared_ptr<const Keyset>& keys = after ? amid.after : amid.before;
    const RowId known = keys->size;
    const bool met = cutAtKnown(*read, known, after ? order.roomAfter(stretch) : order.roomBefore(stretch));
    // Numbered on up from the row found, or down from the row before it.
    cells_.appendPending(after ? amid.base : amid.base - 1, !after, read->size - known);
    if (after)
        order.growAfter(stretch, read->size - known);
    else
        order.growBefore(stretch, read->size - known);
    keys = std::move(read);
    // The mark sits on the earlier of two joined stretches, hence stretch - 1 when growing
    // backwards.
    if (met)
        order.meetNext(after ? stretch : stretch - 1);
    check();
}

// Adds a stretch for a row found away from the others, both reads beginning with that row. Where
// its place is uncertain or too narrow it returns nothing and the list stays as it was, though the
// reads may have been cut.
std::optional<KnownRows::RowId> KnownRows::placeAround(std::shared_ptr<Keyset> after, std::shared_ptr<Keyset> before)
{
    Q_ASSERT(!whole());
    const std::optional<std::size_t> left = stretchBefore(*after, *before);
    if (!left)
        return std::nullopt;
    RowOrder& order = keys_.order_;
    // The room stretchBefore allows is too wide to cut at, so a size below the keys stored means a
    // known key was met. Taken before the keysets are moved away.
    const bool afterMet = after->size < after->keys.size();
    const bool beforeMet = before->size < before->keys.size();
    const RowId base = order.placeAfter(*left);
    const std::size_t placed = *left + 1;
    // The found row is counted by placeAfter, so each side grows by one less than its keyset.
    order.growBefore(placed, before->size - 1);
    order.growAfter(placed, after->size - 1);
    cells_.appendPending(base, false, after->size);
    cells_.appendPending(base - 1, true, before->size - 1);
    keys_.amid_.insert(keys_.amid_.begin() + static_cast<std::ptrdiff_t>(*left),
                       KnownKeys::Amid{base, std::move(after), std::move(before)});
    if (afterMet)
        order.meetNext(placed);
    if (beforeMet)
        order.meetNext(*left);
    check();
    return base;
}

// The stretch the new rows come directly after, or nothing where the reads do not settle it.
std::optional<std::size_t> KnownRows::stretchBefore(Keyset& after, Keyset& before) const
{
    const RowOrder& order = keys_.order_;
    // Each read stops at a key another stretch holds: the stretch it meets.
    const auto met = [this, &order](Keyset& read) -> std::optional<std::size_t> {
        if (!cutAtKnown(read, 1, RowOrder::LastRow))
            return std::nullopt;
        // The key the read was cut at is still stored at index read.size, and names the stretch
        // met.
        return order.stretchOf(*keys_.rowOfKey(read.keyOf(read.size)));
    };
    const std::optional<std::size_t> next = met(after);
    const std::optional<std::size_t> previous = met(before);
    const auto& stretches = order.stretches();
    const std::size_t last = stretches.size() - 1;
    // Not met, the rows read from the first stand before it, those from the
    // end after it; a stretch around another row found may stand on either side.
    std::optional<std::size_t> left = previous;
    if (next) {
        // Nothing can be placed before the first rows, and two stretches met must be neighbours: 1
        // before and 3 after is refused.
        if (*next == 0 || (left && *left + 1 != *next))
            return std::nullopt;
        left = *next - 1;
    }
    const std::size_t amid = stretches.size() - (order.hasEnd() ? 2 : 1);
    if (!left && amid > 0)
        return std::nullopt;
    const std::size_t at = left.value_or(0);
    // The following side is settled if a stretch was met there, if none follows, or if only the
    // end does; a found stretch following unmet could lie on either side.
    const bool certainAfter = next || at == last || (order.hasEnd() && at + 1 == last);
    if ((!previous && at != 0) || !certainAfter || stretches[at].meetsNext)
        return std::nullopt;
    // Numbered halfway between the two, with room on either side for the rows read.
    const RowId from = stretches[at].end();
    const RowId to = at < last ? stretches[at + 1].first : RowOrder::LastRow + 1;
    const RowId base = from + (to - from) / 2;
    // With numbers 100 to 1099 free, base is 600: before may hold 501 keys, the found row among
    // them, and after 500.
    if (base - from < before.size - 1 || to - base < after.size)
        return std::nullopt;
    return at;
}

// Fits the stretches onto a whole read and gives the number of its rows following each, or nothing
// if they do not fit. With 5 first rows, 3 from the end and 20 in all, the end starts at 17 and
// the answer is 12 and 0.
std::optional<std::vector<KnownRows::RowId>> KnownRows::rowsBetweenStretches(const Keyset& whole) const
{
    const RowOrder& order = keys_.order_;
    const auto& stretches = order.stretches();
    std::vector<RowId> between(stretches.size(), 0);
    RowId at = 0; // the whole read's row after the stretches matched so far
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const RowOrder::Stretch& stretch = stretches[i];
        std::optional<RowId> start = RowId(0);
        if (i + 1 == stretches.size() && order.hasEnd())
            start = whole.size >= stretch.count ? std::optional(whole.size - stretch.count) : std::nullopt;
        else if (i > 0)
            start = heldIn(&whole, keys_.keyOf(stretch.first));
        // A stretch may neither overlap the one before it nor run past the whole read.
        if (!start || *start < at || whole.size - *start < stretch.count)
            return std::nullopt;
        if (i > 0) {
            between[i - 1] = *start - at;
            // Joined stretches can have no rows between them, and a gap's rows must fit the
            // numbers left free there.
            if ((stretches[i - 1].meetsNext && between[i - 1] > 0) || between[i - 1] > order.roomAfter(i - 1))
                return std::nullopt;
        }
        // Every key is compared, so a row added, gone or moved within a stretch refuses the whole
        // read.
        for (RowId row = 0; row < stretch.count; ++row)
            if (keys_.keyOf(stretch.first + row) != whole.keyOf(*start + row))
                return std::nullopt;
        at = *start + stretch.count;
    }
    if (order.hasEnd())
        return at == whole.size ? std::optional(between) : std::nullopt;
    between.back() = whole.size - at;
    return between.back() <= order.roomAfter(stretches.size() - 1) ? std::optional(between) : std::nullopt;
}

// Turns a list known in stretches into one known whole without renumbering: the gaps are filled
// with pending rows. On false nothing has changed, and readAgain is the way that accepts any read.
bool KnownRows::placeCounted(std::shared_ptr<const Keyset> whole)
{
    Q_ASSERT(!this->whole());
    const std::optional<std::vector<RowId>> between = rowsBetweenStretches(*whole);
    if (!between)
        return false;
    // The rows between two stretches come after the first of them, numbered
    // on from its last (on up from the first row, or from a row found).
    RowOrder& order = keys_.order_;
    // The end stretch gets no entry here; its count in between is always 0, so it is never looked
    // up.
    std::vector<RowId> upFrom{0};
    for (const KnownKeys::Amid& amid : keys_.amid_)
        upFrom.push_back(amid.base);
    for (std::size_t stretch = 0; stretch < between->size(); ++stretch) {
        if (const RowId rows = (*between)[stretch]; rows > 0) {
            cells_.appendPending(upFrom[stretch], false, rows);
            order.growAfter(stretch, rows);
        }
    }
    // From here place and rowOfKey go through positions in the order, so the keysets by stretch
    // are no longer needed.
    keys_.whole_ = true;
    keys_.first_ = std::move(whole);
    keys_.fromEnd_.reset();
    keys_.amid_.clear();
    check();
    return true;
}

RowsCarried KnownRows::readAgain(std::shared_ptr<const Keyset> whole)
{
    // Copied before open clears it; the copy shares the old keysets, and RowsCarried looks up old
    // rows' keys in it.
    KnownKeys before = keys_;
    open(whole, true);
    return RowsCarried(std::move(before), std::move(whole));
}

// States what must hold after each change. Q_ASSERT does nothing in a release build, so no caller
// may rely on it to stop a bad state.
void KnownRows::check() const
{
    const RowOrder& order = keys_.order_;
    const auto& stretches = order.stretches();
    Q_ASSERT(!stretches.empty() && stretches.front().first == 0);
    for (std::size_t i = 1; i < stretches.size(); ++i)
        Q_ASSERT(stretches[i - 1].end() <= stretches[i].first);
    if (!keys_.first_)
        return; // a list read whole at open: its cells are its rows
    if (keys_.whole_) {
        // The stretches (joined by the count) are the whole read's rows, by place.
        Q_ASSERT(static_cast<RowId>(order.size()) == keys_.first_->size);
    } else {
        // Each stretch is its keys' rows: the first rows', those around each row found, those from the end.
        Q_ASSERT(stretches.front().count == keys_.first_->size);
        Q_ASSERT(stretches.size() == 1 + keys_.amid_.size() + (order.hasEnd() ? 1 : 0));
        Q_ASSERT(order.hasEnd() == (keys_.fromEnd_ != nullptr));
        for (std::size_t i = 0; i < keys_.amid_.size(); ++i) {
            const KnownKeys::Amid& amid = keys_.amid_[i];
            const RowOrder::Stretch& stretch = stretches[i + 1];
            // With base 1000, 21 keys before and 30 after, the stretch starts at 980 and counts
            // 50, the found row being in both keysets.
            Q_ASSERT(stretch.first == amid.base - (amid.before->size - 1));
            Q_ASSERT(stretch.count == amid.after->size + amid.before->size - 1);
        }
        if (order.hasEnd())
            Q_ASSERT(stretches.back().count == keys_.fromEnd_->size);
    }
    // Every row known has a slot for its cells, read or not.
    for (const RowOrder::Stretch& stretch : stretches)
        Q_ASSERT(stretch.count == 0 || (cells_.holds(stretch.first) && cells_.holds(stretch.end() - 1)));
}

} // namespace wy::db
