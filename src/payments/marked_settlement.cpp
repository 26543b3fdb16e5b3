#include "payments/marked_settlement.h"

#include "payments/bill_row.h"
#include "payments/payment_marks.h"
#include "payments/shown_row.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/recordset.h"

namespace wy::payments {

namespace {

// Rows read at a time: a chunk of the marks is read by key in one statement,
// between the command's writes, so that no more than a chunk is held.
constexpr long long ChunkRows = 32768;

// The marked rows, fence by fence and in the list's order, read a chunk at a time by key.
class MarkedRows {
public:
    MarkedRows(const db::Recordset& list, const PaymentMarks& marks, const QString& narrowed,
               const QStringList& shownFields)
        : list_(list), marks_(marks), narrowed_(narrowed), reader_(list), shown_(list, shownFields)
    {
        for (const PaymentMarks::Group& group : marks.groups()) {
            count_ += list.rowsIn(group.rows);
            for (db::BookmarkSet& chunk : group.rows.chunks(ChunkRows))
                chunks_.push_back({group.ceiling, std::move(chunk)});
        }
    }

    long long count() const { return count_; }

    bool next(MarkedListRow& row, db::DbError& error)
    {
        if (at_ == chunk_.size() && !readChunk(error))
            return false;
        row = std::move(chunk_[at_++]);
        return true;
    }

private:
    // The next chunk's rows, as they are now.
    bool readChunk(db::DbError& error)
    {
        chunk_.clear();
        at_ = 0;
        if (next_ == chunks_.size())
            return false;
        const auto& [fence, rows] = chunks_[next_++];
        const long long ceiling = fence; // a lambda captures no structured binding on clang 14
        error = list_.readRows(rows, narrowed_, [&](db::Bookmark mark, const db::Recordset::RowValues* values) {
            MarkedListRow& row = chunk_.emplace_back();
            row.mark = mark;
            row.ceiling = ceiling;
            row.present = values != nullptr;
            if (values) {
                row.row = reader_.of(*values);
                row.period = row.row.period;
                row.code = row.row.code;
                row.seen = marks_.seen(shownRowKey(row.code, row.period));
                // What the list shows speaks only for a row marked one by one.
                if (row.seen)
                    row.shown = shown_.digestOf(*values);
                return;
            }
            // Gone from the list: the key as the list read it.
            for (const auto& [column, value] : list_.keyOf(mark)) {
                if (column.compare(u"用户编号", Qt::CaseInsensitive) == 0)
                    row.code = value.toText();
                else
                    row.period = int(value.asInteger());
            }
        });
        if (error.isError())
            return false;
        return !chunk_.empty() || readChunk(error);
    }

    const db::Recordset& list_;
    const PaymentMarks& marks_;
    const QString narrowed_;
    const BillRowReader reader_;
    const ShownRowReader shown_;
    long long count_ = 0;
    std::vector<std::pair<long long, db::BookmarkSet>> chunks_; // with the fence of their rows
    std::size_t next_ = 0;
    std::vector<MarkedListRow> chunk_;
    std::size_t at_ = 0;
};

} // namespace

SettleResult settleMarked(db::Connection& connection, const SettleRequest& request, const db::Recordset& list,
                          const PaymentMarks& marks, const Progress& progress, const QString& narrowed,
                          const QStringList& shownFields)
{
    MarkedRows rows(list, marks, narrowed, shownFields);
    return settleAsMarked(
        connection, request, rows.count(),
        [&](MarkedListRow& row, db::DbError& error) { return rows.next(row, error); }, progress);
}

} // namespace wy::payments
