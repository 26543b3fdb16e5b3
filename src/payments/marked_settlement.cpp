#include "payments/marked_settlement.h"

#include "payments/bill_row.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/recordset.h"

#include <algorithm>

namespace wy::payments {

namespace {

// Rows read at a time: a chunk of the marks is read by key in one statement,
// between the command's writes, so that no more than a chunk is held.
constexpr long long ChunkRows = 32768;

// The marked rows in the list's order, read a chunk at a time by key.
class MarkedRows {
public:
    MarkedRows(const db::Recordset& list, const db::BookmarkSet& marks, const QString& narrowed)
        : list_(list), narrowed_(narrowed), count_(list.rowsIn(marks)), chunks_(marks.chunks(ChunkRows)), reader_(list)
    {
    }

    long long count() const { return count_; }
    long long gone() const { return gone_; }

    bool next(BillRow& row, db::DbError& error)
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
        error = list_.readRows(chunks_[next_++], narrowed_, [&](db::Bookmark, const db::Recordset::RowValues* values) {
            if (values)
                chunk_.push_back(reader_.of(*values));
            else
                ++gone_;
        });
        if (error.isError())
            return false;
        return !chunk_.empty() || readChunk(error);
    }

    const db::Recordset& list_;
    const QString narrowed_;
    const long long count_;
    const std::vector<db::BookmarkSet> chunks_;
    const BillRowReader reader_;
    std::size_t next_ = 0;
    std::vector<BillRow> chunk_;
    std::size_t at_ = 0;
    long long gone_ = 0;
};

} // namespace

SettleResult settleMarked(db::Connection& connection, const SettleRequest& request, const db::Recordset& list,
                          const db::BookmarkSet& marks, const Progress& progress, const QString& narrowed)
{
    MarkedRows rows(list, marks, narrowed);
    SettleResult result = settleRows(
        connection, request, rows.count(), [&](BillRow& row, db::DbError& error) { return rows.next(row, error); },
        progress);
    if (!result.error.isError())
        result.asked += rows.gone();
    return result;
}

} // namespace wy::payments
