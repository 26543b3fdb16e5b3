// The rows of a keyed list fetched by their keys, a page at a time on the
// list's own connection, and the pages held: the latest few, and the rows a
// cursor stands on. A row deleted since, or no longer among the statement's
// rows, shows as deleted; rows read while the list's connection wrote in a
// transaction since undone are read again.
#include "platform/db/engine/snapshot.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/snapshot_state.h"

#include <algorithm>

namespace wy::db {

using namespace snapshot;

namespace {

// The statements run meanwhile planned once for all their values, where
// asked: a page of rows by key read on the list's own connection, which a
// server would plan afresh for each of its first five runs (11-40 ms each
// over the payment view), each run a key pressed before the reader ahead is
// open waits for.
class PlannedOnce {
public:
    PlannedOnce(EngineConnection& engine, bool asked)
        : engine_(engine), set_(asked && !engine.planOnceForAllValues(true).isError())
    {
    }
    ~PlannedOnce()
    {
        if (set_)
            (void)engine_.planOnceForAllValues(false);
    }
    PlannedOnce(const PlannedOnce&) = delete;
    PlannedOnce& operator=(const PlannedOnce&) = delete;

private:
    EngineConnection& engine_;
    const bool set_;
};

} // namespace

bool Snapshot::unread(RowId row) const
{
    return pages_ && known_.cells(row) == nullptr;
}

const std::uint8_t* Snapshot::pagedRowData(RowId row) const
{
    letGoOfWritesEnded();
    if (unread(row)) {
        awaitReadAhead(row);
        if (unread(row))
            fetchPage(positionOf(row));
        if (unread(row))
            return pages_->nullRow.data();
    }
    return known_.cells(row);
}

void Snapshot::fetchPage(int position) const
{
    Pages& p = *pages_;
    if (!p.core->isOpen())
        return;
    if (!p.rowByKey
        && (p.core->prepare(p.rowByKeySql, p.rowByKey).isError()
            || p.core->bindParameters(*p.rowByKey, p.parameters, p.keyCount * p.batch).isError())) {
        p.rowByKey.reset();
        return;
    }
    // Pages start at whole multiples of PageRows, so that a screen moved on
    // by a page (its current row first, then the rows above it) needs one
    // fetch, not one for the current row and another for the rows before it.
    position = std::max(0, position) / PageRows * PageRows;
    const int end = std::min(knownCount(), position + PageRows);
    std::vector<RowId> wanted;
    for (int at = position; at < end; ++at) {
        const RowId row = known_.at(at);
        if (unread(row))
            wanted.push_back(row);
    }
    FetchedPage page;
    page.writeSpan = p.core->engine().writing() ? p.core->writeSpan() : 0;
    std::vector<std::size_t> offsets;
    std::vector<bool> came(wanted.size(), false);
    const auto keep = [&](std::size_t i) {
        came[i] = true;
        offsets.push_back(page.bytes.size());
        page.rows.push_back(wanted[i]);
        const auto bytes = p.encoder.bytes();
        page.bytes.insert(page.bytes.end(), bytes.begin(), bytes.end());
    };
    // A statement a row (a file): the page read in one read, not a read a row.
    {
        const OneReadOnFile oneRead(p.core->engine(), p.batch == 1 && wanted.size() > 1);
        const PlannedOnce plannedOnce(p.core->engine(), p.batch > 1);
        // A failed step (busy) leaves the rest unread: fetched again when next asked for.
        (void)stepByKeys(
            *p.rowByKey, wanted,
            [&](std::size_t i, const EngineStatement& st) {
                if (came[i])
                    return;
                p.encoder.clear();
                encodeColumns(st, cellCount_, p.encoder);
                keep(i);
            },
            [&](std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) {
                    if (came[i])
                        continue;
                    // Deleted by another workstation, or no longer among the
                    // statement's rows: shown as deleted, still named by its keys.
                    encodeShownAsDeleted(wanted[i]);
                    keep(i);
                }
            });
    }
    keepPage(std::move(page), offsets);
}

void Snapshot::keepPage(FetchedPage page, const std::vector<std::size_t>& offsets) const
{
    if (page.rows.empty())
        return;
    // The page's bytes are complete: the rows point into them from now on.
    for (std::size_t i = 0; i < page.rows.size(); ++i)
        known_.adopt(page.rows[i], page.bytes.data() + offsets[i]);
    pages_->writesShown = pages_->writesShown || page.writeSpan != 0;
    pages_->fetched.push_back(std::move(page));
    letGoOfOldPages();
}

void Snapshot::encodeShownAsDeleted(RowId row) const
{
    Pages& p = *pages_;
    RowStore::decode(keyData(row), p.keyCount, p.cells);
    p.encoder.clear();
    for (int c = 0; c < cellCount_; ++c) {
        if (const int key = keyShownBy(c); key >= 0)
            p.encoder.add(p.cells[key]);
        else
            p.encoder.addNull();
    }
}

DbError Snapshot::stepByKeys(EngineStatement& st, const std::vector<RowId>& rows,
                             const std::function<void(std::size_t, const EngineStatement&)>& found,
                             const std::function<void(std::size_t, std::size_t)>& batchDone) const
{
    const Pages& p = *pages_;
    return stepRowsByKey(
        st, p.rowsByKeyShape(), rows.size(), [&](std::size_t i) { return keyData(rows[i]); }, found, batchDone);
}

void Snapshot::letGoOfOldPages() const
{
    Pages& p = *pages_;
    if (p.fetched.size() <= HeldPages)
        return;
    std::vector<RowId> held;
    for (const auto& cursor : cursors_)
        cursor.held(held);
    std::sort(held.begin(), held.end());
    // A page holding a row a cursor holds stays, as the newest.
    for (std::size_t tries = p.fetched.size(); p.fetched.size() > HeldPages && tries > 0; --tries) {
        FetchedPage oldest = std::move(p.fetched.front());
        p.fetched.pop_front();
        const std::uint8_t* first = oldest.bytes.data();
        const std::uint8_t* last = first + oldest.bytes.size();
        const auto inPage = [&](RowId row) {
            const std::uint8_t* data = known_.cells(row);
            return data >= first && data < last;
        };
        if (std::any_of(oldest.rows.begin(), oldest.rows.end(),
                        [&](RowId row) { return inPage(row) && std::binary_search(held.begin(), held.end(), row); })) {
            p.fetched.push_back(std::move(oldest));
            continue;
        }
        // Rows written since they were fetched live elsewhere and stay.
        for (const RowId row : oldest.rows) {
            if (inPage(row))
                known_.release(row);
        }
        ++generation_;
    }
    readLastPageAhead();
}

void Snapshot::letGoOfWritesEnded() const
{
    Pages& p = *pages_;
    if (!p.writesShown)
        return;
    const bool writing = p.core->isOpen() && p.core->engine().writing();
    const std::uint64_t span = p.core->writeSpan();
    const std::uint64_t committed = p.core->committedSpan();
    p.writesShown = false;
    bool letGo = false;
    // A page of a span committed shows committed rows; one of a span still
    // written in waits; the rest show writes undone: their rows are read
    // again, as they are now, the rows the cursors stand on too.
    std::erase_if(p.fetched, [&](FetchedPage& page) {
        if (page.writeSpan == committed)
            page.writeSpan = 0;
        if (page.writeSpan == 0 || (writing && page.writeSpan == span)) {
            p.writesShown = p.writesShown || page.writeSpan != 0;
            return false;
        }
        const std::uint8_t* first = page.bytes.data();
        const std::uint8_t* last = first + page.bytes.size();
        for (const RowId row : page.rows) {
            if (const std::uint8_t* data = known_.cells(row); data >= first && data < last)
                known_.release(row);
        }
        letGo = true;
        return true;
    });
    if (letGo)
        ++generation_;
}

} // namespace wy::db