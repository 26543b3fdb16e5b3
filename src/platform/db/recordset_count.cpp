// A recordset's count and the rows it knows before the count: read on from
// the first rows, from the end or around a row found, here or apart, and the
// count read apart.
#include "platform/db/recordset.h"

#include "platform/db/engine/keyset_read.h"
#include "platform/db/engine/snapshot.h"

#include <QMetaObject>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {

using text::Value;

namespace {

// Rows asked for, as a snapshot takes them.
int rowsAsked(long long rows)
{
    return static_cast<int>(std::clamp<long long>(rows, 0, std::numeric_limits<int>::max()));
}

} // namespace

long long Recordset::recordCount() const
{
    const long long count = snapshot_ ? snapshot_->count() : -1;
    rereadOnceCounted();
    return count;
}

bool Recordset::recordCountPending() const
{
    return snapshot_ && snapshot_->countPending();
}

long long Recordset::knownRecordCount() const
{
    return snapshot_ ? snapshot_->knownCount() : -1;
}

long long Recordset::estimatedRecordCount() const
{
    return snapshot_ ? snapshot_->estimatedCount() : -1;
}

DbError Recordset::settleRecordCount()
{
    return readWholeForPass();
}

DbError Recordset::knowMoreRecords(long long rows)
{
    return snapshot_ ? snapshot_->knowMoreRows(rowsAsked(rows)) : DbError();
}

bool Recordset::knowMoreRecordsApart(long long rows)
{
    return snapshot_ && snapshot_->knowMoreRowsApart(rowsAsked(rows), this, readAheadArrived());
}

bool Recordset::readsLastRecords() const
{
    return snapshot_ && snapshot_->readsFromTheEnd();
}

DbError Recordset::knowLastRecords(long long rows)
{
    return snapshot_ ? snapshot_->knowLastRows(rowsAsked(rows)) : DbError();
}

DbError Recordset::knowRecordsBeforeTheEnd(long long rows)
{
    return snapshot_ ? snapshot_->knowRowsBeforeTheEnd(rowsAsked(rows)) : DbError();
}

DbError Recordset::knowRecordsAround(const SqlFragment& finding, long long rows, Around& around, Bookmark& found)
{
    around = Around::Unplaced;
    FindingStatement sql;
    if (!snapshot_ || !snapshot_->readsFromTheEnd() || !keysOfFinding(finding, sql))
        return {};
    Snapshot::Found where = Snapshot::Found::Unplaced;
    Snapshot::RowId row = 0;
    if (DbError error = snapshot_->knowRowsAround(sql, rowsAsked(rows), where, row); error.isError())
        return error;
    around = aroundOf(int(where));
    found = where == Snapshot::Found::Row ? Bookmark(row) : Bookmark();
    return {};
}

Recordset::Around Recordset::aroundOf(int found)
{
    switch (Snapshot::Found(found)) {
    case Snapshot::Found::Row: return Around::Found;
    case Snapshot::Found::None: return Around::Missing;
    case Snapshot::Found::Unplaced: break;
    }
    return Around::Unplaced;
}

bool Recordset::knowRecordsAroundApart(const SqlFragment& finding, long long rows)
{
    // Where the rows are not read apart, the finding is not translated for nothing.
    FindingStatement sql;
    return snapshot_ && snapshot_->readsFromTheEnd() && snapshot_->readsApart(this) && keysOfFinding(finding, sql)
        && snapshot_->knowRowsAroundApart(sql, rowsAsked(rows), this, readAheadArrived());
}

DbError Recordset::knowRecordsAfter(Bookmark row, long long rows)
{
    return snapshot_ && row.isValid() && row.row_ <= UINT32_MAX
        ? snapshot_->knowRowsAfter(static_cast<Snapshot::RowId>(row.row_), rowsAsked(rows))
        : DbError();
}

DbError Recordset::knowRecordsBefore(Bookmark row, long long rows)
{
    return snapshot_ && row.isValid() && row.row_ <= UINT32_MAX
        ? snapshot_->knowRowsBefore(static_cast<Snapshot::RowId>(row.row_), rowsAsked(rows))
        : DbError();
}

bool Recordset::knowRecordsAfterApart(Bookmark row, long long rows)
{
    return snapshot_ && row.isValid() && row.row_ <= UINT32_MAX
        && snapshot_->knowRowsOnApart(static_cast<Snapshot::RowId>(row.row_), true, rowsAsked(rows), this,
                                      readAheadArrived());
}

bool Recordset::knowRecordsBeforeApart(Bookmark row, long long rows)
{
    return snapshot_ && row.isValid() && row.row_ <= UINT32_MAX
        && snapshot_->knowRowsOnApart(static_cast<Snapshot::RowId>(row.row_), false, rowsAsked(rows), this,
                                      readAheadArrived());
}

std::vector<Recordset::KnownStretch> Recordset::knownStretches() const
{
    std::vector<KnownStretch> stretches;
    if (!snapshot_ || !snapshot_->countPending())
        return stretches;
    long long begin = 0;
    for (const RowOrder::Stretch& stretch : snapshot_->stretches()) {
        stretches.push_back({begin, begin + stretch.count, stretch.meetsNext});
        begin += stretch.count;
    }
    return stretches;
}

long long Recordset::knownRecordsFromTheEnd() const
{
    return snapshot_ ? snapshot_->knownFromTheEnd() : 0;
}

bool Recordset::countRecordsApart()
{
    // The snapshot cancels the read when this cursor leaves it, so this
    // recordset stands while the keys can arrive.
    return snapshot_ && snapshot_->keysApart(this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (snapshot_)
                    snapshot_->takeKeysApart();
                rereadOnceCounted();
                // The views learn of the count in the event that took it in:
                // one handled between the two (a key, a paint) would find
                // the rows at other places than the views hold them.
                tellCounted();
            },
            Qt::QueuedConnection);
    });
}

} // namespace wy::db
