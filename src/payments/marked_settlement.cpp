#include "payments/marked_settlement.h"

#include "payments/bill_row.h"
#include "platform/db/recordset.h"

#include <algorithm>

namespace wy::payments {

namespace {

// Rows read in one pass: each pass reads the list from its start, so a
// chunk covers the marks of a large office's list in one or two passes while
// holding some ten megabytes at most.
constexpr long long ChunkRows = 32768;

// The marked rows in the list's order, read a chunk at a time.
class MarkedRows {
public:
    MarkedRows(const db::Recordset& list, const db::BookmarkSet& marks, const QString& narrowed)
        : list_(list), narrowed_(narrowed), runs_(list.positionsOf(marks)), reader_(list)
    {
    }

    long long count() const
    {
        long long rows = 0;
        for (const db::Recordset::PositionRun& run : runs_)
            rows += run.end - run.begin;
        return rows;
    }
    long long gone() const { return gone_; }

    bool next(BillRow& row, db::DbError& error)
    {
        if (at_ == chunk_.size() && !readChunk(error))
            return false;
        row = std::move(chunk_[at_++].second);
        return true;
    }

private:
    // Reads the next ChunkRows marked rows (fewer at the end) in one pass,
    // started at the first of them and ended once the last has come.
    bool readChunk(db::DbError& error)
    {
        chunk_.clear();
        at_ = 0;
        while (run_ != runs_.size() && runs_[run_].end <= from_)
            ++run_;
        if (run_ == runs_.size())
            return false;
        const long long first = std::max(from_, runs_[run_].begin);
        long long wanted = 0;
        long long stop = first;
        for (std::size_t r = run_; r < runs_.size() && wanted < ChunkRows; ++r) {
            const long long begin = std::max(first, runs_[r].begin);
            const long long taken = std::min(ChunkRows - wanted, runs_[r].end - begin);
            wanted += taken;
            stop = begin + taken;
        }
        chunk_.reserve(std::size_t(wanted));
        list_.visitRows(
            first, narrowed_,
            [&](long long position, const db::Recordset::RowValues& values) {
                if (position >= stop)
                    return true;
                if (isMarked(position))
                    chunk_.emplace_back(position, reader_.of(values));
                return false;
            },
            error);
        if (error.isError())
            return false;
        std::sort(chunk_.begin(), chunk_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        gone_ += wanted - (long long)chunk_.size();
        from_ = stop;
        return !chunk_.empty() || readChunk(error);
    }

    bool isMarked(long long position) const
    {
        const auto after =
            std::upper_bound(runs_.begin() + run_, runs_.end(), position,
                             [](long long p, const db::Recordset::PositionRun& run) { return p < run.begin; });
        return after != runs_.begin() + run_ && position < std::prev(after)->end;
    }

    const db::Recordset& list_;
    const QString narrowed_;
    const std::vector<db::Recordset::PositionRun> runs_;
    const BillRowReader reader_;
    std::size_t run_ = 0; // the first run with rows from from_ on
    long long from_ = 0;  // the first position not read yet
    std::vector<std::pair<long long, BillRow>> chunk_;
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
