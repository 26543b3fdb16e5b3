#pragma once
#include "payments/bill_row.h"
#include "payments/payment_settings.h"
#include "platform/db/db_error.h"

#include <vector>

namespace wy::payments {

// What a save writes into a row it pays (with its late fee) or reopens (late
// fee 0): due = opening + charges + late fee; for a row of the current period
// the paid amount is the due amount rounded half away from zero to the paid
// decimals and the rest stays as closing balance; for a row of an earlier
// period the paid amount is due minus the closing balance, which stays.
// Every amount is exact, or the row is refused as 数值溢出 naming the
// householder, the period and the amount that passed the money range.
struct RowAmounts {
    text::Currency lateFee;
    text::Currency due;
    text::Currency paid;
    text::Currency closing;
    QString capitals; // the paid amount in capitals, cut to 21 characters
};

[[nodiscard]] db::DbError amountsOf(const BillRow& row, text::Currency lateFee, const PaymentSettings& settings,
                                    RowAmounts& amounts);

// What the cashier asks for the row paid on payDate: its late fee by the
// settings' rule and the row's deadline, and the amounts above. The one rule
// the cashier's totals, the statement and the arrears notices all read.
[[nodiscard]] db::DbError askedAmounts(const BillRow& row, const QString& payDate, const PaymentSettings& settings,
                                       RowAmounts& amounts);

// What the payment list writes into a row it reopens: as above without late
// fee, the due amount first rounded to the amount decimals; no capitals.
[[nodiscard]] db::DbError reopenedAmounts(const BillRow& row, const PaymentSettings& settings, RowAmounts& amounts);

// 数值溢出 of an amount of the row ("滞纳金", "实缴金额") that passes the money range.
db::DbError moneyOverflow(const BillRow& row, const QString& amount);

// A row the cashier marked: paid (true) or reopened (false).
struct MarkedRow {
    BillRow row;
    bool pay = false;
};

// The late fee, due and received amounts of the rows a bill pays, exactly as
// the save will write them for that payment date; a sum that passes the money
// range is 数值溢出 naming the total, and leaves the totals as they were.
struct BillTotals {
    text::Currency due;
    text::Currency lateFee;
    text::Currency paid;

    [[nodiscard]] db::DbError add(const RowAmounts& row) { return add(BillTotals{row.due, row.lateFee, row.paid}); }
    [[nodiscard]] db::DbError add(const BillTotals& more);
};

[[nodiscard]] db::DbError totalsOf(const std::vector<MarkedRow>& marked, const QString& payDate,
                                   const PaymentSettings& settings, BillTotals& totals);

} // namespace wy::payments
