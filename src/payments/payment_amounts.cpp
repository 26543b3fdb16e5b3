#include "payments/payment_amounts.h"
#include "platform/text/currency_rounding.h"

#include "services/amount_in_capitals.h"

namespace wy::payments {

RowAmounts amountsOf(const BillRow& row, text::Currency lateFee, const PaymentSettings& settings)
{
    RowAmounts a;
    a.lateFee = lateFee;
    a.due = row.opening + row.amount + lateFee;
    if (row.period == settings.currPeriod) {
        a.paid = text::rounded(a.due, settings.decimalsSJ, text::Rounding::HalfAwayFromZero);
        a.closing = a.due - a.paid;
    } else {
        a.paid = a.due - row.closing;
        a.closing = row.closing;
    }
    a.capitals = services::AmountInCapitals(a.paid).left(21);
    return a;
}

RowAmounts askedAmounts(const BillRow& row, const QString& payDate, const PaymentSettings& settings)
{
    return amountsOf(row, lateFee(settings.lateFee, row.amount, row.deadline, payDate), settings);
}

RowAmounts reopenedAmounts(const BillRow& row, const PaymentSettings& settings)
{
    BillRow rounded = row;
    rounded.opening = text::rounded((row.opening + row.amount), settings.decimalsJE, text::Rounding::HalfAwayFromZero);
    rounded.amount = {};
    RowAmounts a = amountsOf(rounded, {}, settings);
    a.capitals.clear();
    return a;
}

BillTotals totalsOf(const std::vector<MarkedRow>& marked, const QString& payDate, const PaymentSettings& settings)
{
    BillTotals totals;
    for (const MarkedRow& m : marked) {
        if (!m.pay)
            continue;
        totals.add(askedAmounts(m.row, payDate, settings));
    }
    return totals;
}

} // namespace wy::payments
