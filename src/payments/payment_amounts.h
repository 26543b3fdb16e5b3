#pragma once
#include "payments/bill_row.h"
#include "payments/payment_settings.h"

#include <vector>

namespace wy::payments {

// What a save writes into a row it pays (with its late fee) or reopens (late
// fee 0): due = opening + charges + late fee; for a row of the current period
// the paid amount is the due amount rounded half away from zero to the paid
// decimals and the rest stays as closing balance; for a row of an earlier
// period the paid amount is due minus the closing balance, which stays.
struct RowAmounts {
    text::Currency lateFee;
    text::Currency due;
    text::Currency paid;
    text::Currency closing;
    QString capitals; // the paid amount in capitals, cut to 21 characters
};

RowAmounts amountsOf(const BillRow& row, text::Currency lateFee, const PaymentSettings& settings);

// What the cashier asks for the row paid on payDate: its late fee by the
// settings' rule and the row's deadline, and the amounts above. The one rule
// the cashier's totals, the statement and the arrears notices all read.
RowAmounts askedAmounts(const BillRow& row, const QString& payDate, const PaymentSettings& settings);

// What the payment list writes into a row it reopens: as above without late
// fee, the due amount first rounded to the amount decimals; no capitals.
RowAmounts reopenedAmounts(const BillRow& row, const PaymentSettings& settings);

// A row the cashier marked: paid (true) or reopened (false).
struct MarkedRow {
    BillRow row;
    bool pay = false;
};

// The late fee, due and received amounts of the rows a bill pays, exactly as
// the save will write them for that payment date.
struct BillTotals {
    text::Currency due;
    text::Currency lateFee;
    text::Currency paid;

    void add(const RowAmounts& row)
    {
        due += row.due;
        lateFee += row.lateFee;
        paid += row.paid;
    }
    void add(const BillTotals& more)
    {
        due += more.due;
        lateFee += more.lateFee;
        paid += more.paid;
    }
};

BillTotals totalsOf(const std::vector<MarkedRow>& marked, const QString& payDate, const PaymentSettings& settings);

} // namespace wy::payments
