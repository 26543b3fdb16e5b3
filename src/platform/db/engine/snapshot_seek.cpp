// The keys a keyed list reads before its count, at a key: the rows after
// those known from the first, the last rows by the order turned and the rows
// before them, a row found with the rows around it, the rows on either side
// of such a stretch. Each read is a few short reads bounded by the rows
// asked for; the rows it gives join the rows known by one move of KnownRows.
#include "platform/db/engine/snapshot.h"

#include "platform/db/engine/key_order.h"
#include "platform/db/engine/snapshot_state.h"

#include <algorithm>

namespace wy::db {

using namespace snapshot;

// Reads on from the first stretch's keys and joins the result to them. Nothing is read once the
// count has come or when that stretch already meets the next one, as no gap is left below it.
DbError Snapshot::knowMoreRows(int rows)
{
    if (!countPending() || known_.stretches().front().meetsNext)
        return {};
    std::shared_ptr<Keyset> keyset;
    // A null keyset without an error means readKeysOn has gone over to readWhole, so there is
    // nothing left to join here; the returned error is then the empty one.
    if (DbError error = readKeysOn(pages_->whole, *known_.keys().first(), rows, keyset); error.isError() || !keyset)
        return error;
    known_.takeAfterFirst(std::move(keyset));
    return {};
}

bool Snapshot::readsFromTheEnd() const
{
    return countPending() && seeksFromTheEnd(pages_->whole.keys);
}

// Takes the keys read ahead if there are any, and otherwise reads them now in the turned order. It
// does its work once: when a stretch from the end is already known, it returns at once.
DbError Snapshot::knowLastRows(int rows)
{
    if (!readsFromTheEnd() || known_.keys().fromEnd())
        return {};
    Pages& p = *pages_;
    std::shared_ptr<Keyset> fromEnd = takeLastKeysAhead(rows);
    std::vector<RowsByKeyApart::Read> lastRows = std::move(p.lastRows);
    p.lastRows.clear();
    if (!fromEnd) {
        // Rows numbered from the end but not yet contained were numbered against the keys read
        // ahead. With those keys absent, such a number could name another row, so the numbering
        // changes and every outstanding request is forgotten with it.
        if (std::erase_if(
                p.asked,
                [this](const auto& asked) { return !contains(asked.first) && RowOrder::numberedFromEnd(asked.first); })
            > 0) {
            // The last page's rows asked for by other keys than those read here.
            ++p.numbering;
            p.asked.clear();
        }
        // These rows go with the keys that were not taken, so they must not be kept under the keys
        // read next.
        lastRows.clear();
        fromEnd = std::make_shared<Keyset>();
        if (DbError error = readKeyset(*p.core, lastKeysQuery(rows), *fromEnd); error.isError())
            return error;
    }
    // The keys must be taken before the loop, because the rows held in lastRows carry the numbers
    // they get only once these keys are in place.
    known_.takeFromEnd(std::move(fromEnd));
    for (const RowsByKeyApart::Read& read : lastRows)
        keepReadAhead(read);
    return {};
}

// Turning the order makes the last rows come first, so a plain limit fetches them. The limit is at
// least 1, so a request for 0 rows still reads one key.
KeysetQuery Snapshot::lastKeysQuery(int rows) const
{
    KeysetQuery last = pages_->whole;
    last.keys.order = reversedOrder(*pages_->whole.keys.order);
    last.keys.sql = orderedKeys(*last.keys.order, pages_->keyCount, std::max(rows, 1));
    // Reset only after the SQL above has been built from it.
    last.keys.order.reset(); // a bounded read, in one statement
    last.fence.clear();
    last.betweenChunks = {};
    return last;
}

DbError Snapshot::knowRowsBeforeTheEnd(int rows)
{
    const auto& stretches = known_.stretches();
    // The gap above the last stretch is recorded on the stretch before it: with 3 stretches, entry
    // 1 is asked. The test for fromEnd stands first so that the subtraction is reached only when a
    // stretch from the end exists.
    if (!countPending() || !known_.keys().fromEnd() || stretches[stretches.size() - 2].meetsNext)
        return {};
    std::shared_ptr<Keyset> fromEnd;
    if (DbError error = readKeysOn(pages_->fromEndQuery, *known_.keys().fromEnd(), rows, fromEnd);
        error.isError() || !fromEnd)
        return error;
    known_.takeFromEnd(std::move(fromEnd));
    return {};
}

// An empty result for the sought row, or a start row not found again by either later read, returns
// no error but leaves out.read false. Callers must therefore test that flag before using the two
// sides.
DbError snapshot::readAround(ConnectionCore& core, const KeysetQuery& whole, const KeysetQuery& turned,
                             bool keysMayBeNull, const FindingStatement& finding, long long page,
                             Snapshot::RowsAround& out)
{
    KeysetQuery first = whole;
    first.keys = {orderedKeys(*finding.keys.order, whole.keyCount, 1), std::nullopt};
    first.parameters = finding.parameters;
    first.fence.clear();
    first.betweenChunks = {};
    out.sought = std::make_shared<Keyset>();
    if (DbError error = readKeyset(core, first, *out.sought); error.isError() || out.sought->size == 0)
        return error;
    out.after = std::make_shared<Keyset>();
    out.before = std::make_shared<Keyset>();
    bool afterSought = false;
    bool beforeSought = false;
    if (DbError error = readKeysAfter(core, whole, keysMayBeNull, *out.sought, page, *out.after, afterSought);
        error.isError() || !afterSought)
        return error;
    if (DbError error = readKeysAfter(core, turned, keysMayBeNull, *out.sought, page, *out.before, beforeSought);
        error.isError() || !beforeSought)
        return error;
    // Set last, so that it vouches for both sides together.
    out.read = true;
    return {};
}

DbError Snapshot::knowRowsAround(const FindingStatement& finding, int rows, Found& found, RowId& row)
{
    found = Found::Unplaced;
    if (!readsFromTheEnd() || !finding.keys.order)
        return {};
    Pages& p = *pages_;
    RowsAround read;
    {
        // On a file its few reads are one read.
        const OneReadOnFile oneRead(p.core->engine(), p.batch == 1);
        // At least a page is read each way: 10 rows asked for become 64, while 100 stay 100.
        if (DbError error =
                readAround(*p.core, p.whole, p.fromEndQuery, p.keysMayBeNull, finding, std::max(rows, PageRows), read);
            error.isError())
            return error;
    }
    placeAround(read, found, row);
    return {};
}

// Unplaced means the answer is still open, None that no row matches, and Row that the number in
// row is valid. The two sides are moved out of read when they are joined, so a read can be placed
// only once.
void Snapshot::placeAround(RowsAround& read, Found& found, RowId& row)
{
    found = Found::Unplaced;
    if (!read.sought)
        return;
    if (read.sought->size == 0) {
        found = Found::None;
        return;
    }
    // A row already known needs no joining, so this is asked before the checks on the two sides
    // and on the pending count.
    if (const std::optional<RowId> held = rowOfKey(read.sought->keyOf(0))) {
        found = Found::Row;
        row = *held;
        return;
    }
    if (!read.read || !readsFromTheEnd())
        return;
    if (const std::optional<RowId> placed = known_.placeAround(std::move(read.after), std::move(read.before))) {
        found = Found::Row;
        row = *placed;
    }
}

DbError Snapshot::knowRowsAfter(RowId row, int rows)
{
    const std::size_t stretch = known_.order().stretchOf(row);
    // The first stretch has its own way of growing, through takeAfterFirst.
    if (stretch == 0)
        return knowMoreRows(rows);
    const std::shared_ptr<const Keyset> from = known_.keys().readOnFrom(stretch, true);
    if (!countPending() || !from || known_.stretches()[stretch].meetsNext)
        return {};
    std::shared_ptr<Keyset> read;
    if (DbError error = readKeysOn(pages_->whole, *from, rows, read); error.isError() || !read)
        return error;
    known_.takeAmid(stretch, true, std::move(read));
    return {};
}

DbError Snapshot::knowRowsBefore(RowId row, int rows)
{
    const std::size_t stretch = known_.order().stretchOf(row);
    // The last stretch grows through the keys read from the end: with 3 stretches, a row in
    // stretch 2 goes this way.
    if (countPending() && known_.order().hasEnd() && stretch + 1 == known_.stretches().size())
        return knowRowsBeforeTheEnd(rows);
    const std::shared_ptr<const Keyset> from = known_.keys().readOnFrom(stretch, false);
    // Whether a gap remains above this stretch is kept on the stretch before it, hence the entry
    // one lower.
    if (!countPending() || !from || known_.stretches()[stretch - 1].meetsNext)
        return {};
    std::shared_ptr<Keyset> read;
    // Reading on in the turned order yields the rows that stand before the stretch in the list.
    if (DbError error = readKeysOn(pages_->fromEndQuery, *from, rows, read); error.isError() || !read)
        return error;
    known_.takeAmid(stretch, false, std::move(read));
    return {};
}

// Sets out only when the read succeeded and its starting row was still there. Each read asks for
// at least 256 keys (4 times 64), so 10 rows asked for become 256 and 300 stay 300.
DbError Snapshot::readKeysOn(const KeysetQuery& query, const Keyset& known, int rows, std::shared_ptr<Keyset>& out)
{
    Pages& p = *pages_;
    auto keyset = std::make_shared<Keyset>();
    bool sought = false;
    if (DbError error = readKeysAfter(*p.core, query, p.keysMayBeNull, known, keysAskedOn(rows), *keyset, sought);
        error.isError())
        return error;
    // Without its starting row the read has no place to go on from, so the whole list is read
    // again and out stays null.
    if (!sought)
        return readWhole(false);
    out = std::move(keyset);
    return {};
}

} // namespace wy::db
