// A recordset's cursor: opened over a statement, its moves, bookmarks and
// places, its fields and values, and the list read again whole (requery).
#include "platform/db/recordset.h"
#include "platform/db/bookmark_set.h"

#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/field_values.h"
#include "platform/db/engine/snapshot.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::db {

using text::Value;

namespace {

DbError otherError(const char* text)
{
    return DbError::make(ErrorCategory::Other, QString::fromUtf8(text));
}

// A keyset cursor reads its keys and fetches rows by page (see snapshot.h); a
// statement without keys that name one row each (a grouping, a TOP, a view
// whose rows no key is proven to name) is read whole, as are the rows of every
// other cursor type.
DbError readSnapshot(CursorType cursorType, const std::shared_ptr<ConnectionCore>& core,
                     const TranslatedStatement& statement, const std::vector<Value>& parameters,
                     const std::string& fence, std::shared_ptr<Snapshot>& out)
{
    // A statement with setup steps is read whole even when it has keys. The fence goes with a read
    // of keys alone; the whole read below takes none.
    if (cursorType == CursorType::Keyset && statement.keyColumns > 0 && statement.setup.empty())
        return Snapshot::readKeys(core, statement, parameters, fence, out);
    return Snapshot::read(*core, statement, parameters, out);
}

} // namespace

// Unspecified and ReadOnly give false. open() passes the answer to the translation of the
// statement.
bool Recordset::writesAllowed(LockType lockType)
{
    return lockType == LockType::Pessimistic || lockType == LockType::Optimistic
        || lockType == LockType::BatchOptimistic;
}

Recordset::Recordset(QObject* parent) : QObject(parent)
{
}

Recordset::~Recordset()
{
    // The callbacks given to the snapshot capture this cursor, and a clone may keep the snapshot
    // alive longer, so the cursor must be detached before it goes.
    holdSnapshot(nullptr);
}

// Every change of rows goes through here (open, close, requery, clone). The old snapshot is
// detached before the pointer is replaced, and what belonged to its rows is dropped: a reading
// apart, the untold count, the row in view and the decoded cells. The place is not touched; the
// caller sets it.
void Recordset::holdSnapshot(std::shared_ptr<Snapshot> snapshot)
{
    rereading_.reset();
    if (snapshot_)
        snapshot_->detachCursor(this);
    snapshot_ = std::move(snapshot);
    countUntold_ = Untold::Nothing;
    inView_.reset();
    cellsOf_ = nullptr;
    if (snapshot_)
        snapshot_->attachCursor(
            this,
            [this](std::vector<Snapshot::RowId>& held) {
                // Off a row, row_ may still hold the number of an earlier one, so it is reported
                // only while the cursor stands on it.
                if (place_ == Place::On)
                    held.push_back(row_);
            },
            [this](const std::shared_ptr<const RowsCarried>& carried) {
                // Told while the snapshot takes the keys in (a grid may be
                // painting a row): views follow once it has.
                if (carried) {
                    // Read again: the row held stands at its new place.
                    if (place_ == Place::On) {
                        // A current row that is gone falls back to the first row, or to Before
                        // when the list is now empty. The row in view has no such fallback and
                        // simply becomes invalid.
                        if (const std::optional<Snapshot::RowId> now = carried->now(row_))
                            row_ = *now;
                        else if (snapshot_->knownCount() > 0)
                            row_ = snapshot_->rowAt(0);
                        else
                            place_ = Place::Before;
                    }
                    inView_ = inView_ ? carried->now(*inView_) : std::nullopt;
                    cellsOf_ = nullptr;
                    emit rowsReadAgain(RowsReadAgain(carried));
                }
                // Told at the end of the event that took the keys in apart
                // (countRecordsApart), else once the events before it are
                // handled: by then the list may hold another read
                // (requeried, a marking's read taken in), which told its
                // own, and a reset of this one would drop what was done with
                // that one (marks).
                countUntold_ = carried ? Untold::Reread : Untold::Counted;
                // Queued, so no view reads rows inside the snapshot's callback. Several calls may
                // wait at once; the first to run tells the latest state and the others find
                // Nothing.
                QMetaObject::invokeMethod(this, &Recordset::tellCounted, Qt::QueuedConnection);
            });
}

void Recordset::tellCounted()
{
    // Taken and cleared before the signals, so that a slot leading back here, or a call queued for
    // rows since replaced, tells nothing twice.
    const Untold untold = std::exchange(countUntold_, Untold::Nothing);
    if (untold == Untold::Nothing)
        return;
    // A plain count leaves the rows shown valid, so the views are reset only after a reread;
    // recordCountArrived() follows in both cases.
    if (untold == Untold::Reread) {
        emit rowsReset();
        emit currentRowChanged();
    }
    emit recordCountArrived();
}

Recordset::RowsReadAgain::RowsReadAgain(std::shared_ptr<const RowsCarried> carried) : carried_(std::move(carried))
{
}

Bookmark Recordset::RowsReadAgain::now(Bookmark before) const
{
    // Row numbers are held in 32 bits. The range is tested before the cast, which would otherwise
    // turn 4294967296 into 0 and name another row.
    const std::optional<Snapshot::RowId> row = before.isValid() && before.row_ <= UINT32_MAX
        ? carried_->now(static_cast<Snapshot::RowId>(before.row_))
        : std::nullopt;
    return row ? Bookmark(*row) : Bookmark();
}

BookmarkSet Recordset::RowsReadAgain::now(const BookmarkSet& before) const
{
    std::vector<Bookmark> now;
    // Spans include both ends: 3 to 5 asks for rows 3, 4 and 5, and if 4 is gone two bookmarks
    // result. The new places need not come out in the old order.
    for (const BookmarkSet::Span& run : before.spans())
        for (std::int64_t row = run.first; row <= run.second && row <= UINT32_MAX; ++row)
            if (const std::optional<Snapshot::RowId> at = carried_->now(static_cast<Snapshot::RowId>(row)))
                now.push_back(Bookmark(*at));
    return BookmarkSet::of(std::move(now));
}

DbError Recordset::open(const Sql& source, Connection& connection, CursorType cursorType, LockType lockType,
                        const std::vector<Value>& parameters)
{
    // Closing first means that an open that fails below leaves the recordset closed, not on its
    // former rows. Listeners get a rowsReset() from it when it was open.
    close();
    cursorType_ = cursorType;
    lockType_ = lockType;
    if (!connection.isOpen())
        return ConnectionCore::closedError();
    const std::shared_ptr<ConnectionCore>& core = connection.core_;
    // A query only reads: a lock it meets (in the schema or the rows) is a read's.
    static const QRegularExpression query(u"^\\s*SELECT\\b(?!.*\\bINTO\\b)"_s,
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    // This decides only how an error is reported, not what is run. INTO is looked for across line
    // breaks, so SELECT a INTO b FROM c is no read; a bare table name does not match either and
    // keeps its error as it is.
    const bool reads = query.match(source.text()).hasMatch();
    auto statement = std::make_shared<TranslatedStatement>();
    if (DbError error = core->translate(
            source.text(), TranslateOptions{writesAllowed(lockType), cursorType == CursorType::Keyset}, *statement);
        error.isError())
        return reads ? asReadError(std::move(error)) : error;
    // The fence is translated anew at each open, so one set by setKeysetFence() after this does
    // not touch the rows now listed; requery() uses the text stored here.
    fence_.clear();
    if (!fenceSource_.isEmpty()) {
        TranslatedStatement fence;
        if (DbError error = core->translate(fenceSource_, TranslateOptions{}, fence); error.isError())
            return error;
        fence_ = fence.main;
    }
    std::shared_ptr<Snapshot> snapshot;
    const DbError error = readSnapshot(cursorType, core, *statement, parameters, fence_, snapshot);
    // Told before the result is looked at, so the connection learns of a schema change even when
    // the statement gave an error or no rows.
    if (statement->changesSchema)
        core->schemaChanged();
    // A missing snapshot without an error is a statement that returned no rows. The members below
    // are set only past this point, so the recordset stays closed.
    if (error.isError() || !snapshot)
        return reads ? asReadError(error) : error;
    core_ = core;
    ++naming_;
    holdSnapshot(std::move(snapshot));
    statement_ = std::move(statement);
    parameters_ = parameters;
    // Asks for the rows known, not the count, which would make a keyset cursor read every key just
    // to open. One known row is enough to stand on.
    place_ = snapshot_->knownCount() > 0 ? Place::On : Place::Before;
    row_ = snapshot_->knownCount() > 0 ? snapshot_->rowAt(0) : 0;
    emit rowsReset();
    return {};
}

void Recordset::close()
{
    const bool wasOpen = snapshot_ != nullptr;
    // Only closing an open recordset changes the naming. Opening over open rows therefore raises
    // it twice, once here and once in open(); callers should compare it for equality, not count
    // steps.
    naming_ += wasOpen ? 1 : 0;
    rereading_.reset();
    core_.reset();
    holdSnapshot(nullptr);
    statement_.reset();
    parameters_.clear();
    place_ = Place::Before;
    cellsOf_ = nullptr;
    // Told last, when state() already gives Closed and no row can be read.
    if (wasOpen)
        emit rowsReset();
}

ObjectState Recordset::state() const
{
    return snapshot_ ? ObjectState::Open : ObjectState::Closed;
}

bool Recordset::bof() const
{
    if (!snapshot_)
        return true;
    // An empty list is at both ends whatever its place. The known count suffices to tell, since at
    // least one row is known when there is any.
    return place_ == Place::Before || snapshot_->knownCount() == 0;
}

bool Recordset::eof() const
{
    if (!snapshot_)
        return true;
    return place_ == Place::After || snapshot_->knownCount() == 0;
}

// Before and After count as positions -1 and count(), so moves are plain addition: with 5 rows,
// one step back from After is 5 - 1 = 4, the last row.
int Recordset::position() const
{
    switch (place_) {
    case Place::Before: return -1;
    case Place::After: return snapshot_->count();
    case Place::On: return snapshot_->positionOf(row_);
    }
    return -1;
}

// Clamps to the two ends: with 5 rows, -2 gives Before, 5 gives After, and 0 to 4 give a row.
// hasPosition() answers without asking here for the whole count. currentRowChanged() is emitted
// even when the place stays the same.
void Recordset::goTo(long long position)
{
    if (!snapshot_)
        return;
    if (position < 0) {
        place_ = Place::Before;
    } else if (!snapshot_->hasPosition(position)) {
        place_ = Place::After;
    } else {
        place_ = Place::On;
        row_ = snapshot_->rowAt(static_cast<int>(position));
        snapshot_->rowData(row_); // the values are read when the row becomes current
    }
    emit currentRowChanged();
}

DbError Recordset::readWholeForPass()
{
    // A pass (moves to the end, a find, a count) sees one read: the list is
    // read whole before it moves, never while it crosses from the first rows.
    DbError error = snapshot_ ? snapshot_->settleCount() : DbError();
    // A reading apart may be waiting for these keys. It is given its chance to start here,
    // whatever settleCount() returned.
    rereadOnceCounted();
    return error;
}

DbError Recordset::moveFirst()
{
    if (DbError error = readWholeForPass(); error.isError())
        return error;
    // An empty list gets -1 and so stands at Before, where bof() and eof() both hold.
    goTo(snapshot_ && snapshot_->knownCount() > 0 ? 0 : -1);
    return {};
}

DbError Recordset::moveLast()
{
    goTo(snapshot_ ? snapshot_->count() - 1 : -1);
    return {};
}

DbError Recordset::moveNext()
{
    return move(1);
}

DbError Recordset::movePrevious()
{
    return move(-1);
}

DbError Recordset::move(long long rows)
{
    if (!snapshot_)
        return ConnectionCore::closedError();
    if (DbError error = readWholeForPass(); error.isError())
        return error;
    // The position is taken after the whole read, because that read can put rows between those
    // known and shift it. From position 2 of 5 rows, a move of 4 asks for 6 and ends at After.
    goTo(position() + rows);
    return {};
}

DbError Recordset::move(long long rows, Bookmark start)
{
    if (!snapshot_)
        return ConnectionCore::closedError();
    if (!start.isValid())
        return otherError("The bookmark does not name a row of this recordset.");
    if (DbError error = readWholeForPass(); error.isError())
        return error;
    // Counts from the start row alone; the cursor's own place plays no part, so this also works
    // from Before or After.
    goTo(snapshot_->positionOf(static_cast<Snapshot::RowId>(start.row_)) + rows);
    return {};
}

Bookmark Recordset::bookmark() const
{
    if (!snapshot_ || place_ != Place::On)
        return {};
    return Bookmark(row_);
}

void Recordset::keepInView(Bookmark row)
{
    // A bookmark that names no row of the list clears the row kept, so an invalid bookmark is the
    // way to forget it.
    if (snapshot_ && row.isValid() && row.row_ <= UINT32_MAX
        && snapshot_->contains(static_cast<Snapshot::RowId>(row.row_)))
        inView_ = static_cast<std::uint32_t>(row.row_);
    else
        inView_.reset();
}

Bookmark Recordset::rowInView() const
{
    // Tested again at each call, since the list may have changed after the row was kept.
    return snapshot_ && inView_ && snapshot_->contains(*inView_) ? Bookmark(*inView_) : Bookmark();
}

DbError Recordset::setBookmark(Bookmark bookmark)
{
    if (!snapshot_)
        return ConnectionCore::closedError();
    if (!bookmark.isValid() || bookmark.row_ > UINT32_MAX
        || !snapshot_->contains(static_cast<Snapshot::RowId>(bookmark.row_)))
        return otherError("The bookmark does not name a row of this recordset.");
    // Jumps by row number and asks for no position, so no whole read is requested here, unlike the
    // moves by rows.
    place_ = Place::On;
    row_ = static_cast<Snapshot::RowId>(bookmark.row_);
    snapshot_->rowData(row_);
    emit currentRowChanged();
    return {};
}

long long Recordset::currentPosition() const
{
    // A row the snapshot no longer contains gives -1, the same answer as no current row.
    if (!snapshot_ || place_ != Place::On || !snapshot_->contains(row_))
        return -1;
    return position();
}

std::unique_ptr<Recordset> Recordset::clone() const
{
    if (!snapshot_)
        return nullptr;
    auto copy = std::make_unique<Recordset>();
    copy->core_ = core_;
    // The rows are shared, not read again. The copy is attached as a cursor of its own, so it is
    // told of rereads itself and moves without disturbing this one.
    copy->holdSnapshot(snapshot_);
    copy->statement_ = statement_;
    copy->parameters_ = parameters_;
    copy->cursorType_ = cursorType_;
    copy->lockType_ = lockType_;
    copy->place_ = snapshot_->knownCount() > 0 ? Place::On : Place::Before;
    copy->row_ = snapshot_->knownCount() > 0 ? snapshot_->rowAt(0) : 0;
    return copy;
}

DbError Recordset::requery()
{
    if (!snapshot_ || !core_ || !core_->isOpen())
        return ConnectionCore::closedError();
    std::shared_ptr<Snapshot> fresh;
    // Read into a local first: on an error, or when no rows come back, the old rows, place and
    // bookmarks stay as they were.
    if (DbError error = readSnapshot(cursorType_, core_, *statement_, parameters_, fence_, fresh); error.isError())
        return error;
    if (!fresh)
        return otherError("The statement of the recordset no longer returns rows.");
    // From here the old bookmarks no longer count, even if the same rows came back.
    ++naming_;
    holdSnapshot(std::move(fresh));
    emit rowsReset();
    goTo(snapshot_->knownCount() > 0 ? 0 : -1);
    return {};
}

int Recordset::fieldCount() const
{
    return snapshot_ ? static_cast<int>(snapshot_->fields().size()) : 0;
}

Field Recordset::field(int index) const
{
    // An index out of range becomes -1, the same mark an unknown name gets from fieldIndex().
    return Field(this, index >= 0 && index < fieldCount() ? index : -1);
}

Field Recordset::field(const QString& name) const
{
    return Field(this, fieldIndex(name));
}

int Recordset::fieldIndex(const QString& name) const
{
    return snapshot_ ? snapshot_->fieldIndex(name) : -1;
}

// Keeps one decoded row, so reading several fields of a row decodes it once. The reference is to
// that shared buffer: the next call for another row overwrites it, so copy the cells to hold two
// rows at once.
const std::vector<RawCell>& Recordset::cellsOf(std::uint32_t row) const
{
    const std::uint8_t* data = snapshot_->rowData(row);
    // A row let go of and fetched again may come back at an address used before.
    if (data != cellsOf_ || snapshot_->generation() != cellsOfGeneration_) {
        RowStore::decode(data, snapshot_->cellCount(), cells_);
        cellsOf_ = data;
        cellsOfGeneration_ = snapshot_->generation();
    }
    return cells_;
}

Value Recordset::value(int index) const
{
    // An unknown name arrives here as -1 and gives an empty value, as do a closed recordset and a
    // cursor standing before or after the rows.
    if (!snapshot_ || index < 0 || index >= static_cast<int>(snapshot_->fields().size()))
        return {};
    const AdoType type = snapshot_->fieldType(index);
    if (place_ != Place::On)
        return {};
    return fieldValueOfCell(cellsOf(row_)[index], type);
}

Value Recordset::value(const QString& name) const
{
    return value(fieldIndex(name));
}

} // namespace wy::db
