#include "payments/marked_settlement.h"

#include "payments/bill_row.h"
#include "payments/payment_marks.h"
#include "payments/shown_row.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/recordset.h"

namespace wy::payments {

namespace {

// Rows read by key in one statement: a transaction's rows are a few of these.
constexpr long long ChunkRows = 64;

// The marked rows, fence by fence and in the list's order, read a few chunks
// at a time by key.
class MarkedRows {
public:
    MarkedRows(const db::Recordset& list, const PaymentMarks& marks, const db::SqlFragment& narrowed,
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

    // Chunks until there are at least most rows, as they are now: those of
    // one fence read together, in one statement on a server.
    bool next(std::vector<MarkedListRow>& rows, long long most, db::DbError& error)
    {
        while ((long long)rows.size() < most && next_ < chunks_.size() && !error.isError()) {
            const std::size_t first = next_;
            db::BookmarkSet together = chunks_[next_++].second;
            while (next_ < chunks_.size() && chunks_[next_].first == chunks_[first].first
                   && (long long)rows.size() + (long long)(next_ - first + 1) * ChunkRows <= most)
                together |= chunks_[next_++].second;
            const std::size_t before = rows.size();
            error = readChunks(chunks_[first].first, together, rows);
            reads_.push_back({first, (long long)(rows.size() - before)});
        }
        return !rows.empty() && !error.isError();
    }

    // The marks of the chunks after the first reached rows handed out.
    std::vector<std::pair<long long, db::BookmarkSet>> unreached(long long reached) const
    {
        std::size_t at = next_;
        long long rows = 0;
        for (const Read& read : reads_) {
            if (rows + read.rows > reached) {
                at = read.firstChunk;
                break;
            }
            rows += read.rows;
        }
        std::vector<std::pair<long long, db::BookmarkSet>> marks;
        for (; at < chunks_.size(); ++at) {
            if (!marks.empty() && marks.back().first == chunks_[at].first)
                marks.back().second |= chunks_[at].second;
            else
                marks.push_back(chunks_[at]);
        }
        return marks;
    }

private:
    struct Read {
        std::size_t firstChunk = 0;
        long long rows = 0; // handed out
    };

    // The rows of the marks, of one fence, as they are now.
    db::DbError readChunks(long long ceiling, const db::BookmarkSet& rows, std::vector<MarkedListRow>& chunk)
    {
        return list_.readRows(rows, narrowed_, [&](db::Bookmark mark, const db::Recordset::RowValues* values) {
            MarkedListRow& row = chunk.emplace_back();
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
    }

    const db::Recordset& list_;
    const PaymentMarks& marks_;
    const db::SqlFragment narrowed_;
    const BillRowReader reader_;
    const ShownRowReader shown_;
    long long count_ = 0;
    std::vector<std::pair<long long, db::BookmarkSet>> chunks_; // with the fence of their rows
    std::size_t next_ = 0;
    std::vector<Read> reads_;
};

} // namespace

SettleResult settleMarked(db::Connection& connection, const SettleRequest& request, const db::Recordset& list,
                          const PaymentMarks& marks, const Progress& progress, const db::SqlFragment& narrowed,
                          const QStringList& shownFields, const Stop& stop)
{
    MarkedRows rows(list, marks, narrowed, shownFields);
    SettleResult result = settleAsMarked(
        connection, request, rows.count(),
        [&](std::vector<MarkedListRow>& chunk, long long most, db::DbError& error) {
            return rows.next(chunk, most, error);
        },
        progress, stop);
    if (result.error.isError() || result.stopped)
        result.unreachedMarks = rows.unreached(rows.count() - result.unreached);
    return result;
}

} // namespace wy::payments
