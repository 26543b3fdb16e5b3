/*
 * Keeps one recordset for the window and moves its cursor, which hasRow, value and currentKey
 * read. The caller sets shownPeriod, filter and order and then calls open, which turns them into a
 * statement through feeListStatement. To reread without losing the place, take currentKey before
 * open and pass it to returnTo afterwards.
 */
#include "feeentry/fee_list.h"

#include "lists/paged_list.h"
#include "lists/record_seek.h"
#include "services/nz_field.h"
#include "services/text_helpers.h"

#include <QStringList>

namespace wy::feeentry {

using namespace Qt::StringLiterals;

db::DbError FeeList::open(db::Connection& connection, const std::function<void(db::Recordset*)>& show)
{
    auto fresh = std::make_unique<db::Recordset>();
    const db::DbError error =
        lists::openPagedList(*fresh, feeListStatement(variant_, shownPeriod, filter, order), connection);
    if (error.isError())
        return error;
    // Has to run before the assignment below, which destroys the old recordset that the grid may
    // still be using.
    show(fresh.get());
    rows_ = std::move(fresh);
    return {};
}

bool FeeList::hasRow() const
{
    return rows_ && rows_->isOpen() && !rows_->bof() && !rows_->eof();
}

QString FeeList::value(const QString& column) const
{
    return hasRow() ? services::NzField(rows_->field(column)).toText() : QString();
}

FeeList::RowKey FeeList::currentKey() const
{
    RowKey key;
    if (hasRow())
        for (const QString& column : variant_.keyColumns)
            key.emplace_back(column, value(column));
    return key;
}

bool FeeList::returnTo(const RowKey& key)
{
    if (!rows_)
        return false;
    // An empty key, as currentKey gives without a current row, counts as not found; otherwise the
    // search starts from the first row.
    bool found = !key.empty();
    if (found) {
        std::vector<db::FindTerm> terms;
        for (const auto& [column, value] : key)
            terms.push_back({column, db::FindOp::Equal, value});
        found = !rows_->moveFirst().isError() && !rows_->find(std::move(terms)).isError() && !rows_->eof();
    }
    if (!found && rows_->recordCount() > 0) {
        // Past the last row; a move that fails stays on a row the list shows.
        (void)rows_->moveLast();
        (void)rows_->moveNext();
    }
    return found;
}

lists::SeekOutcome FeeList::seek(const QString& value, const QString& column)
{
    // Variants with the seek button allow three fixed columns, the others only their numberColumn.
    const QStringList seekable = variant_.hasSeekPrintRecalc ? QStringList{u"用户编号"_s, u"用户名称"_s, u"联系电话"_s}
                                                             : QStringList{variant_.numberColumn};
    return rows_ ? lists::seekRecord(*rows_, value, column, seekable) : lists::SeekOutcome{};
}

void FeeList::stepOn()
{
    if (!hasRow())
        return;
    // A move that fails stays on its row.
    (void)rows_->moveNext();
    // On row 5 of 5, moveNext reaches eof and moveLast goes back to row 5.
    if (rows_->eof() && rows_->recordCount() > 0)
        (void)rows_->moveLast();
}

} // namespace wy::feeentry
