#pragma once
// The payment list's settlement: rows marked paid (without bill number, late
// fee or amount in words), reopened, carried forward or taken back from
// carrying forward, each command over the listed rows in one transaction: all
// of its rows or none. A command over the marked rows writes them in short
// transactions of several rows each, so that another workstation's save
// waits a moment at most: rows written before a failure or a stop stay
// written and counted, the rest stay marked.
// Every row's write states the row's state as the list read it (or, over the
// listed rows, the state the command expects), so a row another workstation
// changed meanwhile is left alone and counted, never written twice; a command
// is refused whole once the set stands at another period than the settings'
// current period (the one the list was shown). Paying or carrying forward
// passes over a row whose period is not calculated yet (uncalculated_rows.h)
// and counts it; a row the calculation charged at 0 is settled and counted as
// owing nothing. Money is computed here in the fixed-point type; reopening
// leaves the bill number as it was.
#include "payments/bill_row.h"
#include "payments/list_scope.h"
#include "payments/payment_settings.h"
#include "platform/db/bookmark_set.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::payments {

enum class ListAction { Pay, Reopen, CarryForward, UndoCarryForward };

struct SettleRequest {
    ListAction action = ListAction::Pay;
    QString payDate; // validated, "yyyy-MM-dd"
    QString operatorName;
    PaymentSettings settings;
};

// A marked row a command left because another workstation changed it since
// the marking (or removed it from the list), and how.
struct LeftRow {
    db::Bookmark mark; // in the list the row was marked in
    QString code;
    int period = 0;
    QString why;
};

struct SettleResult {
    db::DbError error;              // the command, or (settleAsMarked) its transaction then, was rolled back
    long long asked = 0;            // rows the command meant to write
    long long written = 0;          // rows written; asked - written changed meanwhile
    long long owedNothing = 0;      // of the rows written, those at 应缴金额 0
    long long uncalculated = 0;     // rows passed over: their fees are not calculated yet
    long long zeroNotTakenBack = 0; // taking back: rows paid at 0, carried or not, left as they are
    // Marked rows (settleAsMarked) passed over, each counted once: with asked and
    // uncalculated they add up to the rows marked.
    long long gone = 0;              // no longer in the list: deleted, or moved out of its period or filter
    long long changedNowPaid = 0;    // paying: written by another user since the marking, paid now
    long long changedNowUnpaid = 0;  // reopening: written by another user since the marking, unpaid now
    long long alreadyPaid = 0;       // paying: paid when marked
    long long notPaid = 0;           // reopening: unpaid when marked
    long long paidInOtherPeriod = 0; // reopening: paid in another period than the current one when marked
    std::vector<LeftRow> left;       // the rows refused as changed, in the order met: they stay marked
    std::vector<LeftRow> outOfList;  // the rows gone from the list, in the order met: they cannot stay marked
    // settleAsMarked: the marked rows the command did not reach, stopped by a
    // failure (error) or by the operator (stopped); they stay marked as they were.
    long long unreached = 0;
    bool stopped = false;
    // settleMarked: the marks of the rows not reached, each set with its fence.
    std::vector<std::pair<long long, db::BookmarkSet>> unreachedMarks;
};

// Told of rows written so far out of the total, between rows.
using Progress = std::function<void(long long done, long long total)>;

// Every listed row the action applies to: unpaid rows (pay), rows paid in the
// current period (reopen), unpaid rows of the current period (carry forward),
// carried rows of the current period (take back).
SettleResult settleListed(db::Connection& connection, const SettleRequest& request, const ListScope& scope,
                          const Progress& progress = {});

// The rows as the list read them; rows the action does not apply to (a paid
// row to pay, a row paid in an earlier period to reopen) are passed over.
SettleResult settleRows(db::Connection& connection, const SettleRequest& request, const std::vector<BillRow>& rows,
                        const Progress& progress = {});
// The same for count rows that next() hands out one at a time (false after
// the last, or with error set when a row cannot be read, which rolls the
// command back), read inside the command's transaction: a list's marked rows,
// however many, are never all held at once.
using RowSource = std::function<bool(BillRow& row, db::DbError& error)>;
SettleResult settleRows(db::Connection& connection, const SettleRequest& request, long long count,
                        const RowSource& next, const Progress& progress = {});

// A marked row as the list hands it to a command: its key always; whether the
// list's statement (its period and filter) still gives the row and, if so, the
// row's current values; the stamp fence the list read with the keys it
// marked the row among (row_stamps.h); and what the list shows of the row
// (shown_row.h), as the operator saw it when marking it and as it is now.
struct MarkedListRow {
    int period = 0;
    QString code;
    long long ceiling = 0;
    bool present = false;
    BillRow row; // when present
    db::Bookmark mark;
    std::optional<std::uint64_t> seen; // none: not known, the stamp alone tells
    std::uint64_t shown = 0;           // when present and seen

    // Shows what the operator saw when marking it, whatever was written since.
    bool shownAsSeen() const { return present && seen && *seen == shown; }
};
// Hands out the next marked rows in rows, about most of them (at least one),
// read now; false once none is left, or with error set when they cannot be read.
using MarkedListRowSource = std::function<bool(std::vector<MarkedListRow>& rows, long long most, db::DbError& error)>;
// Asked between two transactions: true stops the command there.
using Stop = std::function<bool()>;

// Pays or reopens the count marked rows next() hands out, each handful read
// and written in a transaction of its own, sized to about 100 ms, with a
// pause between two for another workstation's save
// (db::letWaitingWritersIn); each read inside its transaction
// (whether the list gives it, its values now), as they stood when marked: a
// row is written while its stamp is no
// higher than its ceiling, or, written since, while what the list shows of it
// and its state are as the operator saw them (a calculation elsewhere that
// rewrote its period with the same values refuses nothing); either write
// states the row as read now in its WHERE, in the shown period. Every marked
// row is counted by what became of it, and each left is named. A failure
// rolls back its own transaction only; stop() is asked between two.
// Carrying forward and taking back work on the listed rows (settleListed).
SettleResult settleAsMarked(db::Connection& connection, const SettleRequest& request, long long count,
                            const MarkedListRowSource& next, const Progress& progress = {}, const Stop& stop = {});

// A transaction of a command over marked rows takes about TransactionMs:
// another workstation's save waits for one at most. The first has
// FirstTransactionRows; each next one the rows the last one's pace (rows in
// tookMs) fits into the time, at most four times and at least half as many.
inline constexpr long long TransactionMs = 100;
inline constexpr long long FirstTransactionRows = 64;
long long fittedTransactionRows(long long rows, long long tookMs);

// What the operator reads after a bulk command: how many rows, how many of
// them owed nothing, how many were passed over and why, and how many were left
// because another workstation changed them, paid, reopened or removed them from
// the list since they were marked; the first few of those refused by key and
// why, since they stay marked, and of those gone from the list by key apart;
// after a failure or a stop, how many rows the command did not reach.
QString settleReport(const SettleResult& result);

} // namespace wy::payments
