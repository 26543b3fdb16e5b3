#pragma once
// The bill the cashier works on: one householder's fee rows that are still
// unpaid, of any period, and those paid in the current period, oldest period
// first; the pay flag of each as the cashier set it; and the rows marked "※"
// because their flag now differs from the stored one. A new householder
// replaces the bill; marks are dropped without a question. A row that awaits
// the calculation (uncalculated_rows.h) is not marked when the bill loads, so
// that the arrears beside it are taken in one step.
#include "payments/payment_amounts.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_fragment.h"

#include <QString>
#include <vector>

namespace wy::payments {

class CashierBill {
public:
    // The statements of the upper and the lower grid, the code and period bound.
    static db::SqlFragment openRowsQuery(const QString& code, int currPeriod);
    static db::SqlFragment pastRowsQuery(const QString& code, int currPeriod);
    // "(期间=? or 期间=?) and 用户编号=?": the rows a save paid, for the bill printer.
    static db::SqlFragment printCondition(const QString& code, const std::vector<int>& periods);
    // "期间=? and 用户编号=?": one row.
    static db::SqlFragment rowCondition(const QString& code, int period);

    // Reads the householder's rows; an empty code gives an empty bill.
    db::DbError load(db::Connection& connection, const QString& code, int currPeriod);
    void clear();

    db::Recordset& rows() { return rows_; }
    int count() const { return int(bill_.size()); }
    // Whether a code or name box's text, blanks around it aside, still names
    // the householder whose rows these are; false for an empty bill.
    bool hasCode(const QString& text) const { return count() > 0 && text.trimmed() == bill_.front().code.trimmed(); }
    bool hasName(const QString& text) const { return count() > 0 && text.trimmed() == name_; }
    const BillRow& row(int i) const { return bill_[size_t(i)]; }
    bool payFlag(int i) const { return flags_[size_t(i)]; }
    bool changed(int i) const { return flags_[size_t(i)] != bill_[size_t(i)].isPaid(); }

    // Flips the cashier's flag of row i.
    void toggle(int i);
    bool awaitsCalculation(int i) const { return awaiting_[size_t(i)]; }

    // Marks every unpaid row for payment that does not await the calculation,
    // as loading a householder does.
    void markUnpaid();
    // What the cashier is told of the unpaid rows left unmarked because they
    // await the calculation; empty when there are none.
    QString leftUnmarkedNote() const;
    // The rows whose flag changed, in bill order.
    std::vector<MarkedRow> marked() const;

    // What the cashier is told when a code loads no rows: that no householder
    // has it, or that he owes nothing; empty for the empty code.
    static QString emptyBillNote(db::Connection& connection, const QString& code);

private:
    db::Recordset rows_;
    std::vector<BillRow> bill_;
    std::vector<bool> flags_;
    std::vector<bool> awaiting_;
    QString name_; // 用户名称 as the bill shows it
};

} // namespace wy::payments
