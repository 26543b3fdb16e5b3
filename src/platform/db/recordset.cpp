#include "platform/db/recordset.h"
#include "platform/db/bookmark_set.h"

#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/field_values.h"
#include "platform/db/engine/reread_apart.h"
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

bool writesAllowed(LockType lockType)
{
    return lockType == LockType::Pessimistic || lockType == LockType::Optimistic
        || lockType == LockType::BatchOptimistic;
}

// A keyset cursor reads its keys and fetches rows by page (see snapshot.h); a
// statement without keys that name one row each (a grouping, a TOP, a view
// whose rows no key is proven to name) is read whole, as are the rows of every
// other cursor type.
DbError readSnapshot(CursorType cursorType, const std::shared_ptr<ConnectionCore>& core,
                     const TranslatedStatement& statement, const std::vector<Value>& parameters,
                     const std::string& fence, std::shared_ptr<Snapshot>& out)
{
    if (cursorType == CursorType::Keyset && statement.keyColumns > 0 && statement.setup.empty())
        return Snapshot::readKeys(core, statement, parameters, fence, out);
    return Snapshot::read(*core, statement, parameters, out);
}

DbError noSuchField()
{
    return DbError::make(ErrorCategory::Parameter,
                         u"Item cannot be found in the collection corresponding to the requested "
                         "name or ordinal."_s);
}

} // namespace

Recordset::Recordset(QObject* parent) : QObject(parent)
{
}

Recordset::~Recordset()
{
    holdSnapshot(nullptr);
}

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
                if (place_ == Place::On)
                    held.push_back(row_);
            },
            [this](const std::shared_ptr<const RowsCarried>& carried) {
                // Told while the snapshot takes the keys in (a grid may be
                // painting a row): views follow once it has.
                if (carried) {
                    // Read again: the row held stands at its new place.
                    if (place_ == Place::On) {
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
                QMetaObject::invokeMethod(this, &Recordset::tellCounted, Qt::QueuedConnection);
            });
}

void Recordset::tellCounted()
{
    const Untold untold = std::exchange(countUntold_, Untold::Nothing);
    if (untold == Untold::Nothing)
        return;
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
    const std::optional<Snapshot::RowId> row = before.isValid() && before.row_ <= UINT32_MAX
        ? carried_->now(static_cast<Snapshot::RowId>(before.row_))
        : std::nullopt;
    return row ? Bookmark(*row) : Bookmark();
}

BookmarkSet Recordset::RowsReadAgain::now(const BookmarkSet& before) const
{
    std::vector<Bookmark> now;
    for (const BookmarkSet::Span& run : before.spans())
        for (std::int64_t row = run.first; row <= run.second && row <= UINT32_MAX; ++row)
            if (const std::optional<Snapshot::RowId> at = carried_->now(static_cast<Snapshot::RowId>(row)))
                now.push_back(Bookmark(*at));
    return BookmarkSet::of(std::move(now));
}

DbError Recordset::open(const Sql& source, Connection& connection, CursorType cursorType, LockType lockType,
                        const std::vector<Value>& parameters)
{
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
    const bool reads = query.match(source.text()).hasMatch();
    auto statement = std::make_shared<TranslatedStatement>();
    if (DbError error = core->translate(
            source.text(), TranslateOptions{writesAllowed(lockType), cursorType == CursorType::Keyset}, *statement);
        error.isError())
        return reads ? asReadError(std::move(error)) : error;
    fence_.clear();
    if (!fenceSource_.isEmpty()) {
        TranslatedStatement fence;
        if (DbError error = core->translate(fenceSource_, TranslateOptions{}, fence); error.isError())
            return error;
        fence_ = fence.main;
    }
    std::shared_ptr<Snapshot> snapshot;
    const DbError error = readSnapshot(cursorType, core, *statement, parameters, fence_, snapshot);
    if (statement->changesSchema)
        core->schemaChanged();
    if (error.isError() || !snapshot)
        return reads ? asReadError(error) : error;
    core_ = core;
    ++naming_;
    holdSnapshot(std::move(snapshot));
    statement_ = std::move(statement);
    parameters_ = parameters;
    place_ = snapshot_->knownCount() > 0 ? Place::On : Place::Before;
    row_ = snapshot_->knownCount() > 0 ? snapshot_->rowAt(0) : 0;
    emit rowsReset();
    return {};
}

void Recordset::close()
{
    const bool wasOpen = snapshot_ != nullptr;
    naming_ += wasOpen ? 1 : 0;
    rereading_.reset();
    core_.reset();
    holdSnapshot(nullptr);
    statement_.reset();
    parameters_.clear();
    place_ = Place::Before;
    cellsOf_ = nullptr;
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
    return place_ == Place::Before || snapshot_->knownCount() == 0;
}

bool Recordset::eof() const
{
    if (!snapshot_)
        return true;
    return place_ == Place::After || snapshot_->knownCount() == 0;
}

int Recordset::position() const
{
    switch (place_) {
    case Place::Before: return -1;
    case Place::After: return snapshot_->count();
    case Place::On: return snapshot_->positionOf(row_);
    }
    return -1;
}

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
    rereadOnceCounted();
    return error;
}

DbError Recordset::moveFirst()
{
    if (DbError error = readWholeForPass(); error.isError())
        return error;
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
    if (snapshot_ && row.isValid() && row.row_ <= UINT32_MAX
        && snapshot_->contains(static_cast<Snapshot::RowId>(row.row_)))
        inView_ = static_cast<std::uint32_t>(row.row_);
    else
        inView_.reset();
}

Bookmark Recordset::keptInView() const
{
    return snapshot_ && inView_ && snapshot_->contains(*inView_) ? Bookmark(*inView_) : Bookmark();
}

DbError Recordset::setBookmark(Bookmark bookmark)
{
    if (!snapshot_)
        return ConnectionCore::closedError();
    if (!bookmark.isValid() || bookmark.row_ > UINT32_MAX
        || !snapshot_->contains(static_cast<Snapshot::RowId>(bookmark.row_)))
        return otherError("The bookmark does not name a row of this recordset.");
    place_ = Place::On;
    row_ = static_cast<Snapshot::RowId>(bookmark.row_);
    snapshot_->rowData(row_);
    emit currentRowChanged();
    return {};
}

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

namespace {

// Rows asked for, as a snapshot takes them.
int rowsAsked(long long rows)
{
    return static_cast<int>(std::clamp<long long>(rows, 0, std::numeric_limits<int>::max()));
}

} // namespace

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

long long Recordset::currentPosition() const
{
    if (!snapshot_ || place_ != Place::On || !snapshot_->contains(row_))
        return -1;
    return position();
}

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
    const auto clamped = [](long long position) { return static_cast<int>(std::clamp(position, 0LL, 1LL << 30)); };
    snapshot_->readAhead(clamped(first), clamped(last), this, readAheadArrived(),
                         turn == AheadTurn::First ? RowsByKeyApart::Turn::First : RowsByKeyApart::Turn::InTurn);
}

bool Recordset::readsApart()
{
    return snapshot_ && snapshot_->openReadAhead(this, readAheadArrived());
}

bool Recordset::readsAheadApart()
{
    return readsApart() && snapshot_->readsAheadApart(this);
}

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

BookmarkSet Recordset::bookmarksBetween(long long first, long long last) const
{
    BookmarkSet bookmarks;
    if (!snapshot_ || first > last || !snapshot_->hasPosition(std::max(first, 0LL)))
        return bookmarks;
    // Counted only where the rows asked for reach past those known.
    if (last >= snapshot_->knownCount())
        last = std::min<long long>(last, snapshot_->count() - 1);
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
    if (!narrowed.isEmpty()) {
        if (DbError error = core_->translate(
                narrowed.text.text(), TranslateOptions{writesAllowed(lockType_), cursorType_ == CursorType::Keyset},
                through);
            error.isError())
            return error;
    }
    std::vector<Snapshot::RowId> named;
    for (const BookmarkSet::Run& run : rows.runs())
        for (std::int64_t row = run.first.row_; row <= run.last.row_ && row <= UINT32_MAX; ++row)
            named.push_back(static_cast<Snapshot::RowId>(row));
    return snapshot_->readByKey(named, narrowed.isEmpty() ? nullptr : &through, narrowed.values,
                                [&](Snapshot::RowId row, const std::vector<RawCell>* cells) {
                                    if (!cells) {
                                        visit(Bookmark(row), nullptr);
                                        return;
                                    }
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
    for (std::size_t k = 0; k < cells.size() && k < columns.size(); ++k)
        key.emplace_back(QString::fromStdString(columns[k]), valueOfCell(cells[k]));
    return key;
}

long long Recordset::keysetFence() const
{
    return snapshot_ ? snapshot_->fence() : -1;
}

// A reading apart: its thread, and what to tell once the rows are in.
class Recordset::Rereading {
public:
    std::vector<FindingStatements> findings;
    bool keysAgain = true;
    std::function<std::vector<BookmarkSet>()> carry;
    std::function<void(Reread)> done;
    std::function<void()> arrived;
    // None while the findings wait for the list's keys, being read apart.
    std::unique_ptr<RereadApart> apart;
};

bool Recordset::requeryApart(const std::vector<Finding>& findings, std::function<std::vector<BookmarkSet>()> carry,
                             std::function<void(Reread)> done, ApartKeys keys)
{
    rereading_.reset();
    if (!snapshot_ || !snapshot_->keyed() || !core_ || !core_->readersSeeAll())
        return false;
    // The rows found are sorted by their place: a finding with an ORDER BY
    // (the list's, or an index's order) is read in chunks in that order; one
    // without is read in one, without the ORDER BY by the keys it would
    // otherwise take, which sorts every row read.
    std::vector<FindingStatements> sqls;
    for (const Finding& finding : findings) {
        FindingStatements& sql = sqls.emplace_back();
        if (!keysOfFinding(finding.rows, sql.rows))
            return false;
        if (finding.onceWritten.isEmpty())
            continue;
        if (!keysOfFinding(finding.onceWritten, sql.onceWritten.emplace()))
            return false;
        // A chunk goes on after the last row read by either statement's order.
        const auto termsOf = [](const FindingStatement& statement) {
            return statement.keys.order ? statement.keys.order->terms : std::vector<SortTerm>();
        };
        if (termsOf(sql.rows) != termsOf(*sql.onceWritten))
            sql = {*sql.onceWritten, std::nullopt};
    }
    rereading_ = std::make_unique<Rereading>(Rereading{std::move(sqls), keys == ApartKeys::Again, std::move(carry),
                                                       std::move(done),
                                                       [this] {
                                                           QMetaObject::invokeMethod(
                                                               this, [this] { takeReread(); }, Qt::QueuedConnection);
                                                       },
                                                       nullptr});
    // Findings among the keys kept, while those keys are still being read
    // apart, wait for that read rather than read them a second time beside it.
    if (keys == ApartKeys::Kept && snapshot_->countPending() && countRecordsApart())
        return true;
    startReread();
    return true;
}

bool Recordset::keysOfFinding(const SqlFragment& finding, FindingStatement& sql) const
{
    TranslatedStatement through;
    if (core_->translate(finding.text.text(), TranslateOptions{writesAllowed(lockType_), true}, through).isError())
        return false;
    std::optional<FindingStatement> keys = snapshot_->findingOf(through, finding.values);
    if (keys)
        sql = std::move(*keys);
    return keys.has_value();
}

void Recordset::startReread() const
{
    rereading_->apart = std::make_unique<RereadApart>(*snapshot_, std::move(rereading_->findings),
                                                      rereading_->keysAgain, rereading_->arrived);
}

void Recordset::rereadOnceCounted() const
{
    // Where the keys' read apart failed, the reading reads them itself, and
    // tells its own failure.
    if (rereading_ && !rereading_->apart && snapshot_ && !snapshot_->readingKeysApart())
        startReread();
}

void Recordset::cancelRequeryApart()
{
    rereading_.reset();
}

void Recordset::takeReread()
{
    if (!rereading_ || !rereading_->apart || !rereading_->apart->ended())
        return;
    const std::unique_ptr<Rereading> rereading = std::move(rereading_);
    RereadApart::Read read = rereading->apart->take(*snapshot_);
    Reread told;
    told.error = std::move(read.error);
    told.found = BookmarkSet(std::move(read.found));
    told.fence = read.fence;
    if (told.error.isError()) {
        rereading->done(std::move(told));
        return;
    }
    const std::vector<BookmarkSet> carried = rereading->carry ? rereading->carry() : std::vector<BookmarkSet>();
    if (!read.rows) {
        // Others' commits kept the keys from being read: the list stays as it
        // is, the rows found among its rows, of the state it was shown from on.
        told.carried = carried;
        rereading->done(std::move(told));
        return;
    }
    // The rows carried, and the row this cursor stands on, as the same rows of the list read again.
    const RowsReadAgain again(read.carried);
    for (const BookmarkSet& rows : carried)
        told.carried.push_back(again.now(rows));
    const Bookmark here = place_ == Place::On ? again.now(Bookmark(row_)) : Bookmark();
    const Bookmark inView = inView_ ? again.now(Bookmark(*inView_)) : Bookmark();
    emit rowsReadAgain(again);
    holdSnapshot(std::move(read.rows));
    if (inView.isValid())
        inView_ = static_cast<std::uint32_t>(inView.row_);
    emit rowsReset();
    goTo(here.isValid() ? snapshot_->positionOf(static_cast<Snapshot::RowId>(here.row_))
                        : (snapshot_->knownCount() > 0 ? 0 : -1));
    rereading->done(std::move(told));
}

std::unique_ptr<Recordset> Recordset::clone() const
{
    if (!snapshot_)
        return nullptr;
    auto copy = std::make_unique<Recordset>();
    copy->core_ = core_;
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
    if (DbError error = readSnapshot(cursorType_, core_, *statement_, parameters_, fence_, fresh); error.isError())
        return error;
    if (!fresh)
        return otherError("The statement of the recordset no longer returns rows.");
    ++naming_;
    holdSnapshot(std::move(fresh));
    emit rowsReset();
    goTo(snapshot_->knownCount() > 0 ? 0 : -1);
    return {};
}

DbError Recordset::find(const QString& criteria)
{
    std::vector<FindTerm> terms;
    if (DbError error = parseFindCriteria(criteria, terms); error.isError())
        return error;
    return find(std::move(terms));
}

DbError Recordset::find(const QString& field, FindOp op, const Value& value)
{
    return find(std::vector<FindTerm>{FindTerm{field, op, value}});
}

DbError Recordset::prepareTerms(std::vector<FindTerm>& terms, std::vector<int>& columns) const
{
    if (!snapshot_)
        return ConnectionCore::closedError();
    for (FindTerm& term : terms) {
        const int index = snapshot_->fieldIndex(term.field);
        if (index < 0)
            return noSuchField();
        if (DbError error = prepareFindTerm(term, snapshot_->fields()[index].type.type); error.isError())
            return error;
        columns.push_back(index);
    }
    return {};
}

bool Recordset::matchesTerms(const std::vector<RawCell>& cells, const std::vector<FindTerm>& terms,
                             const std::vector<int>& columns) const
{
    for (size_t t = 0; t < terms.size(); ++t) {
        const int column = columns[t];
        if (!matchesFindTerm(fieldValueOfCell(cells[column], snapshot_->fieldType(column)), terms[t]))
            return false;
    }
    return true;
}

// Terms on fields that show the rows' keys are tested on the keys the
// keyset holds, without reading the rows: the payment list finds its row
// again by period and householder after every re-read.
std::optional<long long> Recordset::firstByKeys(int from, const std::vector<FindTerm>& terms,
                                                const std::vector<int>& columns) const
{
    std::vector<int> keyOf;
    for (const int column : columns) {
        keyOf.push_back(snapshot_->keyShownBy(column));
        if (keyOf.back() < 0)
            return std::nullopt;
    }
    std::vector<RawCell> cells(static_cast<std::size_t>(snapshot_->cellCount()));
    return snapshot_->firstByKeys(from, [&](const std::vector<RawCell>& keys) {
        for (std::size_t t = 0; t < columns.size(); ++t)
            cells[columns[t]] = keys[keyOf[t]];
        return matchesTerms(cells, terms, columns);
    });
}

DbError Recordset::find(std::vector<FindTerm> terms)
{
    std::vector<int> columns;
    if (DbError error = prepareTerms(terms, columns); error.isError())
        return error;
    if (DbError error = readWholeForPass(); error.isError())
        return error;
    DbError error;
    long long found = -1;
    for (long long from = std::max(0, position());; from = found + 1) {
        if (const std::optional<long long> byKeys = firstByKeys(static_cast<int>(from), terms, columns))
            found = *byKeys;
        else
            found = snapshot_->firstWhere(
                static_cast<int>(from),
                [&](int, const std::vector<RawCell>& cells) { return matchesTerms(cells, terms, columns); }, error);
        if (error.isError())
            return error;
        // A row not yet fetched was tested as the file gave it during the
        // search; fetched now to be shown, another workstation may have
        // changed it since, and the find must not stop at a row it shows
        // not matching.
        if (found < 0 || matchesTerms(cellsOf(snapshot_->rowAt(static_cast<int>(found))), terms, columns))
            break;
    }
    goTo(found >= 0 ? found : snapshot_->count());
    return {};
}

DbError Recordset::bookmarksWhere(const QString& field, FindOp op, const Value& value,
                                  std::vector<Bookmark>& found) const
{
    found.clear();
    std::vector<FindTerm> terms{FindTerm{field, op, value}};
    std::vector<int> columns;
    if (DbError error = prepareTerms(terms, columns); error.isError())
        return error;
    DbError error;
    std::vector<int> positions;
    snapshot_->firstWhere(
        0,
        [&](int position, const std::vector<RawCell>& cells) {
            if (matchesTerms(cells, terms, columns))
                positions.push_back(position);
            return false;
        },
        error);
    if (error.isError())
        return error;
    std::sort(positions.begin(), positions.end());
    for (const int position : positions)
        found.push_back(Bookmark(snapshot_->rowAt(position)));
    return error;
}

int Recordset::fieldCount() const
{
    return snapshot_ ? static_cast<int>(snapshot_->fields().size()) : 0;
}

Field Recordset::field(int index) const
{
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
