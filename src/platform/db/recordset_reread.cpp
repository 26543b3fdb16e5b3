// A recordset read again apart: the findings' rows, with or without its keys
// read again, taken in with the rows it carries, the current row and the row
// in view on their rows.
#include "platform/db/recordset.h"

#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/keyset_read.h"
#include "platform/db/engine/reread_apart.h"
#include "platform/db/engine/snapshot.h"

#include <QMetaObject>
#include <QSignalBlocker>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {

using text::Value;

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

void Recordset::RereadingEnd::operator()(Rereading* rereading) const
{
    delete rereading;
}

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
    rereading_.reset(new Rereading{std::move(sqls), keys == ApartKeys::Again, std::move(carry), std::move(done),
                                   [this] {
                                       QMetaObject::invokeMethod(
                                           this, [this] { takeReread(); }, Qt::QueuedConnection);
                                   },
                                   nullptr});
    // Findings among the keys held, while those keys are still being read
    // apart, wait for that read rather than read them a second time beside it.
    if (keys == ApartKeys::Held && snapshot_->countPending() && countRecordsApart())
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
    const std::unique_ptr<Rereading, RereadingEnd> rereading = std::move(rereading_);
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
        // Others' commits stopped the keys being read: the list stays as it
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
    {
        // The cursor stands on its row before the views are reset: a view
        // told of it after would scroll to it again, off the rows held in view.
        const QSignalBlocker quiet(this);
        goTo(here.isValid() ? snapshot_->positionOf(static_cast<Snapshot::RowId>(here.row_))
                            : (snapshot_->knownCount() > 0 ? 0 : -1));
    }
    emit rowsReset();
    emit currentRowChanged();
    rereading->done(std::move(told));
}

} // namespace wy::db
