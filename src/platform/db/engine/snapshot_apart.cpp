// What a keyed list reads apart, on a reader of its own (a thread and a
// connection of the cursor's own): the rows ahead of the grid, the keys
// after a stretch of the rows known, the last rows' keys for Ctrl+End, a row
// found with the rows around it, the engine's estimate of the rows. Each is
// asked in its turn and taken in between events, the rows taken in by the
// moves of KnownRows as the reads at the key take theirs.
#include "platform/db/engine/snapshot.h"

#include "platform/db/engine/key_order.h"
#include "platform/db/engine/snapshot_state.h"

#include <algorithm>
#include <utility>

namespace wy::db {

using namespace snapshot;

bool Snapshot::takeEstimateRead() const
{
    if (!pages_ || !pages_->estimating || !pages_->estimating->ended)
        return false;
    const std::shared_ptr<EstimateRead> job = std::move(pages_->estimating);
    if (!countPending() || pages_->estimate || !job->rows)
        return false;
    pages_->estimate = job->rows;
    return true;
}

bool Snapshot::knowMoreRowsApart(int rows, const void* cursor, std::function<void()> arrived) const
{
    return knowRowsOnApart(0, true, rows, cursor, std::move(arrived));
}

bool Snapshot::knowRowsOnApart(RowId row, bool after, int rows, const void* cursor, std::function<void()> arrived) const
{
    if (!countPending())
        return false;
    Pages& p = *pages_;
    const auto& stretches = known_.stretches();
    const std::size_t stretch = known_.order().stretchOf(row);
    // The keys the stretch holds that a read on starts from: its last, or its first by the order turned.
    const std::shared_ptr<const Keyset> known = known_.keys().readOnFrom(stretch, after);
    const bool meets = known && (after ? stretches[stretch].meetsNext : stretches[stretch - 1].meetsNext);
    // An order that cannot be sought so has the rows counted, here as ever;
    // on a file the keys read on are a few seeks, read here as the rows are.
    if (!known || meets || !seeksByOrder(p.whole.keys) || !readsAheadApart(cursor)
        || !openReadAhead(cursor, std::move(arrived)))
        return false;
    if (p.keysReadOn)
        return true;
    auto job = std::make_shared<KeysReadOn>();
    job->after = known;
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    ask.work = [job, query = after ? p.whole : p.fromEndQuery, keysMayBeNull = p.keysMayBeNull,
                more = keysAskedOn(rows)](ConnectionCore& reader) {
        auto keyset = std::make_shared<Keyset>();
        bool sought = false;
        const DbError error = readKeysAfter(reader, query, keysMayBeNull, *job->after, more, *keyset, sought);
        if (!error.isError() && sought)
            job->read = std::move(keyset);
        return error;
    };
    job->number = p.ahead->ask(std::move(ask));
    p.keysReadOn = std::move(job);
    return true;
}

bool Snapshot::takeKeysReadOn()
{
    if (!pages_ || !pages_->keysReadOn || !pages_->keysReadOn->ended)
        return false;
    const std::shared_ptr<KeysReadOn> job = std::move(pages_->keysReadOn);
    if (!job->read || !countPending() || !pages_->core->readersSeeAll())
        return true;
    // Taken by the stretch it read on from, where that still holds the keys it read on from.
    const auto& stretches = known_.stretches();
    const std::size_t last = stretches.size() - 1;
    for (std::size_t stretch = 0; stretch <= last; ++stretch) {
        for (const bool after : {true, false}) {
            if (known_.keys().readOnFrom(stretch, after) != job->after
                || (after ? stretches[stretch].meetsNext : stretches[stretch - 1].meetsNext))
                continue;
            if (stretch == 0)
                known_.takeAfterFirst(std::move(job->read));
            else if (!after && stretch == last && known_.order().hasEnd())
                known_.takeFromEnd(std::move(job->read));
            else
                known_.takeAmid(stretch, after, std::move(job->read));
            return true;
        }
    }
    return true;
}

void Snapshot::readLastKeysAhead() const
{
    Pages& p = *pages_;
    if (!readsFromTheEnd() || known_.keys().fromEnd() || !p.ahead)
        return;
    auto job = std::make_shared<LastKeysRead>();
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    ask.work = [job, query = lastKeysQuery(p.lastKeysAhead())](ConnectionCore& reader) {
        auto keys = std::make_shared<Keyset>();
        const DbError error = readKeyset(reader, query, *keys);
        if (!error.isError())
            job->keys = std::move(keys);
        return error;
    };
    // In turn, not once idle: a grid paging keeps its reader busy till Ctrl+End.
    job->number = p.ahead->ask(std::move(ask));
    p.lastKeysReading = std::move(job);
}

void Snapshot::takeLastKeysRead() const
{
    Pages& p = *pages_;
    if (!p.lastKeysReading || !p.lastKeysReading->ended)
        return;
    const std::shared_ptr<LastKeysRead> job = std::move(p.lastKeysReading);
    if (!job->keys || !countPending() || known_.keys().fromEnd())
        return;
    p.lastKeys = std::move(job->keys);
    // Their last page's rows too, numbered as Ctrl+End will number them.
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    for (RowId row = 0; row < std::min<RowId>(p.lastKeys->size, PageRows); ++row)
        addToAsk(ask, RowOrder::LastRow - row, p.lastKeys->keys.data(row), p.keyCount);
    const std::uint64_t number = p.ahead->ask(std::move(ask));
    for (RowId row = 0; row < std::min<RowId>(p.lastKeys->size, PageRows); ++row)
        p.asked.emplace(RowOrder::LastRow - row, number);
}

std::shared_ptr<Keyset> Snapshot::takeLastKeysAhead(int rows) const
{
    // Being read, or asked, they are waited for as a row is; else they are
    // read here (the reader yet opening, or late). Another connection does
    // not see this one's writes not yet committed.
    if (pages_->lastKeysReading && !pages_->lastKeysReading->ended)
        awaitRead(pages_->lastKeysReading->number);
    takeLastKeysRead();
    pages_->lastKeysReading.reset();
    std::shared_ptr<Keyset> keys = std::move(pages_->lastKeys);
    if (!keys || !pages_->core->readersSeeAll())
        return nullptr;
    // Fewer than asked for: enough only where the list has no more rows.
    if (keys && std::cmp_less(keys->size, rows) && std::cmp_greater_equal(keys->size, pages_->lastKeysAhead()))
        return nullptr;
    return keys;
}

bool Snapshot::knowRowsAroundApart(const FindingStatement& finding, int rows, const void* cursor,
                                   std::function<void()> arrived) const
{
    if (!readsFromTheEnd() || !finding.keys.order || !openReadAhead(cursor, std::move(arrived)))
        return false;
    Pages& p = *pages_;
    auto job = std::make_shared<RowsAround>();
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    ask.work = [job, whole = p.whole, turned = p.fromEndQuery, keysMayBeNull = p.keysMayBeNull, finding,
                page = std::max(rows, PageRows), file = p.batch == 1](ConnectionCore& reader) {
        // On a file its few reads are one read, as at the key: the file's read lock is taken once, for them only.
        const OneReadOnFile oneRead(reader.engine(), file);
        return readAround(reader, whole, turned, keysMayBeNull, finding, page, *job);
    };
    // Then the rows shown with it, a screen either way where two are asked
    // for, numbered by their place among them until the rows around are placed.
    ask.thenRows = [job, shown = std::max(1, rows / 2), keyCount = p.keyCount](RowsByKeyApart::Ask& then) {
        const auto add = [&](const Keyset* keys, RowId from) {
            for (RowId at = from; keys && at < std::min<RowId>(keys->size, shown + 1); ++at) {
                addToAsk(then, static_cast<RowId>(job->shownKeys.size()), keys->keys.data(at), keyCount);
                job->shownKeys.push_back(keys->keyOf(at));
            }
        };
        add(job->read ? job->after.get() : nullptr, 0);
        add(job->read ? job->before.get() : nullptr, 1); // the row found leads either
    };
    // A key waits for it: before the reads ahead asked in turn.
    job->number = p.ahead->ask(std::move(ask), RowsByKeyApart::Turn::First);
    p.around = std::move(job);
    return true;
}

bool Snapshot::takeRowsAround(Found& found, RowId& row)
{
    if (!pages_ || !pages_->around || !pages_->around->ended)
        return false;
    const std::shared_ptr<RowsAround> read = std::move(pages_->around);
    found = Found::Unplaced;
    // Another connection does not see this one's writes not yet committed.
    if (!pages_->core->readersSeeAll())
        return true;
    placeAround(*read, found, row);
    // The rows read with them, where they are now among the rows.
    RowsByKeyApart::Read& shown = read->shown;
    std::size_t remaining = 0;
    for (std::size_t at = 0; at < shown.rows.size() && at < read->shownKeys.size(); ++at) {
        if (const std::optional<RowId> held = rowOfKey(read->shownKeys[at])) {
            shown.rows[remaining] = *held;
            shown.cells[remaining++] = shown.cells[at];
        }
    }
    shown.rows.resize(remaining);
    shown.cells.resize(remaining);
    keepReadAhead(shown);
    return true;
}

bool Snapshot::readsApart(const void* cursor) const
{
    // On a file once counted nothing is left that a key would wait for: no
    // reader, no connection of its own, for a list read whole.
    const Pages* p = pages_.get();
    return p && p->core->isOpen() && (p->batch > 1 || countPending()) && p->core->readersSeeAll()
        && p->core->readerOpener() && (!p->ahead || p->aheadFor == cursor);
}

bool Snapshot::readsAheadApart(const void* cursor) const
{
    // Where each fetch is a round trip (rows read by key in batches); on a
    // file a page is a few lookups, cheaper here than handed to the reader.
    return readsApart(cursor) && pages_->batch > 1;
}

bool Snapshot::openReadAhead(const void* cursor, std::function<void()> arrived) const
{
    if (!readsApart(cursor) || !arrived)
        return false;
    Pages& p = *pages_;
    if (!p.ahead) {
        p.ahead =
            std::make_unique<RowsByKeyApart>(p.core->readerOpener(), p.rowByKeySql, p.parameters, p.rowsByKeyShape(),
                                             cellCount_, std::move(arrived), p.core->afterReadAhead());
        p.aheadFor = cursor;
        estimateAhead();
        // Ctrl+End then takes the last rows' keys without a round trip.
        readLastKeysAhead();
    }
    return true;
}

void Snapshot::estimateAhead() const
{
    Pages& p = *pages_;
    if (!countPending() || p.estimate)
        return;
    auto job = std::make_shared<EstimateRead>();
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    ask.work = [job, query = p.whole](ConnectionCore& reader) {
        return reader.estimateRows(query.keys.sql, query.parameters, job->rows);
    };
    // The bar stands on the rows known meanwhile: no key waits for it.
    job->number = p.ahead->ask(std::move(ask), RowsByKeyApart::Turn::WhenIdle);
    p.estimating = std::move(job);
}

void Snapshot::readLastPageAhead() const
{
    Pages& p = *pages_;
    if (countPending() || !p.ahead || !readsAheadApart(p.aheadFor))
        return;
    const int rows = knownCount();
    askRowsAhead(std::max(0, rows - PageRows), rows);
}

bool Snapshot::readAhead(int first, int last, const void* cursor, std::function<void()> arrived,
                         RowsByKeyApart::Turn turn) const
{
    if (!pages_ || !pages_->core->isOpen())
        return false;
    letGoOfWritesEnded();
    // Whole pages, as a fetch here reads them; of the rows known, so that
    // reading ahead never waits for the count.
    const int from = std::max(first, 0) / PageRows * PageRows;
    const int to = std::min(knownCount(), (std::max(last, 0) / PageRows + 1) * PageRows);
    // On a file rows a key waits for go apart, those read while the operator reads the screen stay here.
    if (!openReadAhead(cursor, std::move(arrived))
        || (turn != RowsByKeyApart::Turn::First && !readsAheadApart(cursor))) {
        // Rows being read apart already (a row found's screens) are not read twice.
        for (int position = from; position < to && position <= last; ++position)
            if (const RowId row = known_.at(position); unread(row) && !pages_->asked.contains(row))
                fetchPage(position);
        return false;
    }
    return askRowsAhead(from, to, turn);
}

bool Snapshot::askRowsAhead(int from, int to, RowsByKeyApart::Turn turn) const
{
    Pages& p = *pages_;
    bool asked = false;
    for (int page = from; page < to; page += PageRows) {
        RowsByKeyApart::Ask ask;
        ask.ticket = p.numbering;
        for (int position = page; position < std::min(to, page + PageRows); ++position) {
            const RowId row = known_.at(position);
            const std::uint8_t* keyCells = keyData(row);
            if (!unread(row) || !keyCells || p.asked.contains(row))
                continue;
            addToAsk(ask, row, keyCells, p.keyCount);
        }
        if (ask.rows.empty())
            continue;
        const std::vector<RowId> rows = ask.rows;
        const std::uint64_t number = p.ahead->ask(std::move(ask), turn);
        for (const RowId row : rows)
            p.asked.emplace(row, number);
        asked = true;
    }
    return asked;
}

void Snapshot::awaitReadAhead(RowId row) const
{
    if (const auto asked = pages_->asked.find(row); asked != pages_->asked.end())
        awaitRead(asked->second);
}

void Snapshot::awaitRead(std::uint64_t number) const
{
    Pages& p = *pages_;
    // A reader still opening would keep the row longer than a read here.
    if (!p.ahead || !p.ahead->ready() || p.aheadLate || !p.core->readersSeeAll())
        return;
    const std::chrono::milliseconds bound =
        p.core->afterReadAhead() ? std::chrono::milliseconds(std::chrono::hours(1)) : AwaitedRead;
    if (!p.ahead->await(number, bound)) {
        p.aheadLate = true;
        return;
    }
    takeReadAhead();
}

void Snapshot::takeReadAhead() const
{
    if (!pages_ || !pages_->ahead)
        return;
    Pages& p = *pages_;
    for (RowsByKeyApart::Read& read : p.ahead->take()) {
        p.aheadLate = false;
        if (p.keysReadOn && read.number == p.keysReadOn->number)
            p.keysReadOn->ended = true;
        if (p.estimating && read.number == p.estimating->number)
            p.estimating->ended = true;
        if (p.lastKeysReading && read.number == p.lastKeysReading->number)
            p.lastKeysReading->ended = true;
        if (p.around && read.number == p.around->number) {
            p.around->ended = true;
            // Its rows are numbered once the rows around are placed (takeRowsAround).
            if (read.ticket == p.numbering && !read.error.isError())
                p.around->shown = std::move(read);
            continue;
        }
        if (read.ticket != p.numbering)
            continue;
        for (const RowId row : read.rows)
            p.asked.erase(row);
        if (read.error.isError() || !p.core->readersSeeAll())
            continue;
        if (!known_.keys().fromEnd() && !read.rows.empty() && !contains(read.rows.front())
            && RowOrder::numberedFromEnd(read.rows.front()))
            p.lastRows.push_back(std::move(read));
        else
            keepReadAhead(read);
    }
    takeLastKeysRead();
}

void Snapshot::keepReadAhead(const RowsByKeyApart::Read& read) const
{
    Pages& p = *pages_;
    FetchedPage page;
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const RowId row = read.rows[i];
        if (!contains(row) || !unread(row))
            continue;
        offsets.push_back(page.bytes.size());
        page.rows.push_back(row);
        const auto [at, size] = read.cells[i];
        if (size > 0) {
            page.bytes.insert(page.bytes.end(), read.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              read.bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            continue;
        }
        // Deleted by another workstation, or no longer among the statement's rows.
        encodeShownAsDeleted(row);
        page.bytes.insert(page.bytes.end(), p.encoder.bytes().begin(), p.encoder.bytes().end());
    }
    keepPage(std::move(page), offsets);
}

bool Snapshot::readingAhead() const
{
    return pages_ && pages_->ahead && pages_->ahead->busy();
}

} // namespace wy::db