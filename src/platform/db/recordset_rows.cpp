// A recordset's rows by place and by bookmark: their values, the pages read
// ahead apart, positions and runs of bookmarks, and the marked rows read by
// key as they are now.
#include "platform/db/recordset.h"

#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/field_values.h"
#include "platform/db/engine/snapshot.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {

using text::Value;

// Position and column are both checked first, and an empty Value answers for either out of range
// as well as for no snapshot. The narrowing to int comes only after hasPosition has accepted the
// full 64-bit position. A row not yet fetched is fetched by cellsOf, so asking for a value can
// cost a read.
Value Recordset::valueAt(long long position, int index) const
{
    if (!snapshot_ || !snapshot_->hasPosition(position) || index < 0 || index >= fieldCount())
        return {};
    return fieldValueOfCell(cellsOf(snapshot_->rowAt(static_cast<int>(position)))[index],
                            snapshot_->fields()[index].type.type);
}

void Recordset::readAhead(long long first, long long last, AheadTurn turn)
{
    if (!snapshot_ || last < first)
        return;
    // Places are brought into 0 to 2^30 so that they fit an int: a view asking for -5 to 40 has 0
    // to 40 read. The order of first and last is tested before this, on the values as given.
    const auto clamped = [](long long position) { return static_cast<int>(std::clamp(position, 0LL, 1LL << 30)); };
    snapshot_->readAhead(clamped(first), clamped(last), this, readAheadArrived(),
                         turn == AheadTurn::First ? RowsByKeyApart::Turn::First : RowsByKeyApart::Turn::InTurn);
}

// Not a mere question: it opens the read-ahead for this recordset, handing over the callback that
// tells of arrivals.
bool Recordset::readsApart()
{
    return snapshot_ && snapshot_->openReadAhead(this, readAheadArrived());
}

bool Recordset::readsAheadApart()
{
    // The opening has to come first, and the && keeps that order; where it fails, the snapshot is
    // not asked further.
    return readsApart() && snapshot_->readsAheadApart(this);
}

// The one callback for pages, keys read on, the estimate and rows around a finding, also handed
// over by the reads apart in recordset_count.cpp. It only queues the work to this object's thread,
// so the snapshot is not touched from the thread that calls it.
std::function<void()> Recordset::readAheadArrived()
{
    // As for the count apart, this recordset stands while the rows can arrive.
    return [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                bool keysEnded = false;
                bool estimated = false;
                bool aroundEnded = false;
                Snapshot::Found found = Snapshot::Found::Unplaced;
                Snapshot::RowId row = 0;
                // The snapshot may have gone by the time the queued call runs; the flags then stay
                // false and only rowsReadAhead is emitted. Everything is taken in before the first
                // signal, so a slot finds all arrivals in place, and the outcomes are kept in
                // locals, which a slot changing the snapshot cannot alter.
                if (snapshot_) {
                    snapshot_->takeReadAhead();
                    keysEnded = snapshot_->takeKeysReadOn();
                    estimated = snapshot_->takeEstimateRead();
                    aroundEnded = snapshot_->takeRowsAround(found, row);
                }
                emit rowsReadAhead();
                if (keysEnded)
                    emit moreRecordsKnown();
                if (estimated)
                    emit recordEstimateArrived();
                if (aroundEnded)
                    emit recordsAroundKnown(aroundOf(int(found)),
                                            found == Snapshot::Found::Row ? Bookmark(row) : Bookmark());
            },
            Qt::QueuedConnection);
    };
}

bool Recordset::readingAhead() const
{
    return snapshot_ && snapshot_->readingAhead();
}

bool Recordset::holdsRow(Bookmark row) const
{
    // A bookmark holds a wider number than a row id, so one past UINT32_MAX is refused before the
    // cast could turn it into another row's id.
    return snapshot_ && row.isValid() && row.row_ <= UINT32_MAX
        && snapshot_->holdsRow(static_cast<Snapshot::RowId>(row.row_));
}

Bookmark Recordset::bookmarkAt(long long position) const
{
    if (!snapshot_ || !snapshot_->hasPosition(position))
        return {};
    return Bookmark(snapshot_->rowAt(static_cast<int>(position)));
}

long long Recordset::positionOf(Bookmark bookmark) const
{
    // The snapshot is asked for a place only once it is known to contain the row; otherwise the
    // answer is -1.
    if (!snapshot_ || !bookmark.isValid() || bookmark.row_ > UINT32_MAX
        || !snapshot_->contains(static_cast<Snapshot::RowId>(bookmark.row_)))
        return -1;
    return snapshot_->positionOf(static_cast<Snapshot::RowId>(bookmark.row_));
}

std::vector<Recordset::PositionRun> Recordset::positionsOf(const BookmarkSet& bookmarks) const
{
    std::vector<PositionRun> positions;
    if (!snapshot_)
        return positions;
    for (const auto& [begin, end] : snapshot_->positionsOf(bookmarks.spans()))
        positions.push_back({begin, end});
    return positions;
}

// Both ends are included, and a negative first counts as 0. With 100 rows known of 250, asking for
// 90 to 400 has the rows counted and ends at 249, while 0 to 50 leaves the count alone.
BookmarkSet Recordset::bookmarksBetween(long long first, long long last) const
{
    BookmarkSet bookmarks;
    if (!snapshot_ || first > last || !snapshot_->hasPosition(std::max(first, 0LL)))
        return bookmarks;
    // Counted only where the rows asked for reach past those known.
    if (last >= snapshot_->knownCount())
        last = std::min<long long>(last, snapshot_->count() - 1);
    // One stretch of places can come back as several runs of row ids, each inserted whole.
    for (const auto& [from, to] :
         snapshot_->rowsBetween(static_cast<int>(std::max(first, 0LL)), static_cast<int>(last)))
        bookmarks.insert(Bookmark(from), Bookmark(to));
    return bookmarks;
}

long long Recordset::rowsIn(const BookmarkSet& bookmarks) const
{
    return snapshot_ ? snapshot_->countIn(bookmarks.spans()) : 0;
}

DbError Recordset::readRows(const BookmarkSet& rows, const SqlFragment& narrowed,
                            const std::function<void(Bookmark, const RowValues*)>& visit) const
{
    if (!snapshot_ || !core_)
        return ConnectionCore::closedError();
    TranslatedStatement through;
    // Translated before any row is read, so a statement that fails returns its error without visit
    // having been called.
    if (!narrowed.isEmpty()) {
        if (DbError error = core_->translate(
                narrowed.text.text(), TranslateOptions{writesAllowed(lockType_), cursorType_ == CursorType::Keyset},
                through);
            error.isError())
            return error;
    }
    std::vector<Snapshot::RowId> named;
    // Runs include their last row: 5 to 8 names 5, 6, 7 and 8. The 64-bit counter lets a run
    // reaching UINT32_MAX end instead of wrapping round to 0.
    for (const BookmarkSet::Run& run : rows.runs())
        for (std::int64_t row = run.first.row_; row <= run.last.row_ && row <= UINT32_MAX; ++row)
            named.push_back(static_cast<Snapshot::RowId>(row));
    return snapshot_->readByKey(named, narrowed.isEmpty() ? nullptr : &through, narrowed.values,
                                [&](Snapshot::RowId row, const std::vector<RawCell>* cells) {
                                    // A row that comes without cells is still told to the visitor,
                                    // with null for its values, so visit must test the pointer.
                                    if (!cells) {
                                        visit(Bookmark(row), nullptr);
                                        return;
                                    }
                                    // The values refer to cells lent for this call and live on its
                                    // stack, so visit must copy what it wants to keep.
                                    const RowValues values = [&](int index) {
                                        return index < 0 || index >= fieldCount()
                                            ? Value()
                                            : fieldValueOfCell((*cells)[index], snapshot_->fieldType(index));
                                    };
                                    visit(Bookmark(row), &values);
                                });
}

std::vector<std::pair<QString, Value>> Recordset::keyOf(Bookmark row) const
{
    std::vector<std::pair<QString, Value>> key;
    if (!snapshot_ || !snapshot_->keyed() || !snapshot_->target() || !row.isValid() || row.row_ > UINT32_MAX)
        return key;
    const std::vector<RawCell> cells = snapshot_->keyCellsOf(static_cast<Snapshot::RowId>(row.row_));
    const std::vector<std::string>& columns = snapshot_->target()->keyColumns;
    // Cells and column names are paired by their order, up to the shorter of the two lists.
    for (std::size_t k = 0; k < cells.size() && k < columns.size(); ++k)
        key.emplace_back(QString::fromStdString(columns[k]), valueOfCell(cells[k]));
    return key;
}

long long Recordset::keysetFence() const
{
    return snapshot_ ? snapshot_->fence() : -1;
}

} // namespace wy::db
