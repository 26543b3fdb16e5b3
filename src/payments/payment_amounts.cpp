/*
 * Works out what a fee row owes and what paying or reopening it writes, in currency sums that come
 * back empty on overflow. askedAmounts finds the late fee and hands it to amountsOf, which splits
 * the row into due, paid and closing amounts; reopenedAmounts reaches the same function with a
 * prepared copy of the row. totalsOf runs askedAmounts over the rows to be paid and adds the
 * results up in BillTotals. The first overflow ends the calculation with an error that names the
 * amount.
 */
#include "payments/payment_amounts.h"
#include "platform/text/currency_rounding.h"

#include "payments/late_fee.h"
#include "services/amount_in_capitals.h"

using namespace Qt::StringLiterals;

namespace wy::payments {
namespace {

// The money range told as 数值溢出 tells it.
const QString RangeText = u"（金额的绝对值不能超过 922,337,203,685,477.5807）"_s;

db::DbError overflowOf(const QString& english, const QString& chinese)
{
    return db::DbError::make(db::ErrorCategory::Function, u"Overflow: "_s + english, u"数值溢出："_s + chinese);
}

} // namespace

db::DbError moneyOverflow(const BillRow& row, const QString& amount)
{
    // The arg call with several arguments fills all places in one pass, so a percent sign in the
    // householder's code is not taken for a place.
    const QString period = QString::number(row.period);
    return overflowOf(u"%1 of householder %2, period %3, is beyond the money range"_s.arg(amount, row.code, period),
                      u"用户“%1”第 %2 期的%3超出金额的范围"_s.arg(row.code, period, amount) + RangeText);
}

db::DbError amountsOf(const BillRow& row, text::Currency lateFee, const PaymentSettings& settings, RowAmounts& a)
{
    a = {};
    a.lateFee = lateFee;
    const std::optional<text::Currency> charged = row.opening.plus(row.amount);
    const std::optional<text::Currency> due = charged ? charged->plus(lateFee) : std::nullopt;
    if (!due)
        return moneyOverflow(row, u"应缴金额"_s);
    a.due = *due;
    std::optional<text::Currency> paid;
    std::optional<text::Currency> closing;
    // With 0 paid decimals, a due of 12.50 is paid as 13 and leaves a closing balance of -0.50.
    if (row.period == settings.currPeriod) {
        paid = text::rounded(a.due, settings.decimalsSJ, text::Rounding::HalfAwayFromZero);
        closing = paid ? a.due.minus(*paid) : std::nullopt;
    } else {
        paid = a.due.minus(row.closing);
        closing = row.closing;
    }
    // In the current period closing is empty whenever paid is, so paid is tested first to name the
    // amount that overflowed.
    if (!paid)
        return moneyOverflow(row, u"实缴金额"_s);
    if (!closing)
        return moneyOverflow(row, u"期末结余"_s);
    a.paid = *paid;
    a.closing = *closing;
    a.capitals = services::AmountInCapitals(a.paid).left(21);
    return {};
}

db::DbError askedAmounts(const BillRow& row, const QString& payDate, const PaymentSettings& settings,
                         RowAmounts& amounts)
{
    const std::optional<text::Currency> fee = lateFee(settings.lateFee, row.amount, row.deadline, payDate);
    if (!fee) {
        amounts = {};
        return moneyOverflow(row, u"滞纳金"_s);
    }
    return amountsOf(row, *fee, settings, amounts);
}

db::DbError reopenedAmounts(const BillRow& row, const PaymentSettings& settings, RowAmounts& amounts)
{
    // The rounded sum goes into the copy's opening balance and its charges become zero, so
    // amountsOf counts them once. The sum is rounded, not its parts: with 2 decimals, 0.004 +
    // 10.003 gives 10.01, while the parts would give 10.00.
    BillRow rounded = row;
    const std::optional<text::Currency> charged = row.opening.plus(row.amount);
    const std::optional<text::Currency> opening =
        charged ? text::rounded(*charged, settings.decimalsJE, text::Rounding::HalfAwayFromZero) : std::nullopt;
    if (!opening) {
        amounts = {};
        return moneyOverflow(row, u"应缴金额"_s);
    }
    rounded.opening = *opening;
    rounded.amount = {};
    const db::DbError error = amountsOf(rounded, {}, settings, amounts);
    amounts.capitals.clear();
    return error;
}

db::DbError BillTotals::add(const BillTotals& more)
{
    // All three sums are worked out before any is stored, so that an overflow in one leaves the
    // totals untouched.
    const std::optional<text::Currency> sums[] = {due.plus(more.due), lateFee.plus(more.lateFee), paid.plus(more.paid)};
    const std::pair<const char*, const char*> named[] = {{"the total due", "应缴金额合计"},
                                                         {"the total of late fees", "滞纳金合计"},
                                                         {"the total paid", "实缴金额合计"}};
    for (std::size_t i = 0; i < std::size(sums); ++i)
        if (!sums[i])
            return overflowOf(QString::fromLatin1(named[i].first) + u" is beyond the money range"_s,
                              QString::fromUtf8(named[i].second) + u"超出金额的范围"_s + RangeText);
    due = *sums[0];
    lateFee = *sums[1];
    paid = *sums[2];
    return {};
}

db::DbError totalsOf(const std::vector<MarkedRow>& marked, const QString& payDate, const PaymentSettings& settings,
                     BillTotals& totals)
{
    totals = {};
    for (const MarkedRow& m : marked) {
        if (!m.pay)
            continue;
        RowAmounts amounts;
        // On an error totals keeps the sums of the rows before the failing one, so it is only a
        // bill total when no error is returned.
        if (db::DbError error = askedAmounts(m.row, payDate, settings, amounts); error.isError())
            return error;
        if (db::DbError error = totals.add(amounts); error.isError())
            return error;
    }
    return {};
}

} // namespace wy::payments
