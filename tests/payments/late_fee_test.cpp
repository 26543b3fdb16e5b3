// The late fee and the bill totals: the deadline before, on and after the
// payment date, rates, the rule switched off or waived, and rounding at .5.
#include "payments/late_fee.h"
#include "payments/payment_amounts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

// The parse result is dereferenced unchecked, so each literal passed here must be a well-formed
// amount.
text::Currency money(const char* text)
{
    return *text::Currency::parse(QString::fromLatin1(text));
}

// One call of the fee rule. The dates stay text because the cases also pass an empty deadline, an
// impossible month and a one-digit day.
struct FeeCase {
    const char* what;
    bool enabled;
    double rate;
    int decimals;
    const char* charges;
    const char* deadline;
    const char* payDate;
    const char* fee;
};

TEST(LateFee, FollowsTheRule)
{
    // The fee is charges times rate times whole days past the deadline, rounded once at the end:
    // 200 × 0.003 × 3 = 1.8. The case "rounded once" tells the two ways apart: 35 × 0.0001 × 2 =
    // 0.007 gives 0.01, while rounding 0.0035 on each day would give 0. In the decades cases 9850
    // days pass, and the charge times the days alone is about 985 trillion, past what the money
    // type holds, though the fee itself fits.
    const FeeCase cases[] = {
        {"paid on the deadline day", true, 0.003, 2, "200", "2004-11-30", "2004-11-30", "0"},
        {"three days late", true, 0.003, 2, "200", "2004-11-30", "2004-12-03", "1.8"},
        {"before the deadline", true, 0.003, 2, "200", "2004-11-30", "2004-11-01", "0"},
        {"across a year end", true, 0.001, 2, "1000", "2004-12-31", "2005-01-10", "10"},
        {"no deadline", true, 0.003, 2, "200", "", "2004-12-03", "0"},
        {"payment date not a date", true, 0.003, 2, "200", "2004-11-30", "2004-13-03", "0"},
        {"deadline typed short", true, 0.003, 2, "200", "2004-11-3", "2004-11-06", "1.8"},
        {"rule off or waived", false, 0.003, 2, "200", "2004-11-30", "2004-12-03", "0"},
        {".5 rounds up, not to even", true, 0.0045, 1, "100", "2004-11-30", "2004-12-01", "0.5"},
        {".5 rounds away from zero on a credit", true, 0.0045, 1, "-100", "2004-11-30", "2004-12-01", "-0.5"},
        {"a whole-yuan fee", true, 0.005, 0, "100", "2004-11-30", "2004-12-01", "1"},
        {"just under .5 rounds down", true, 0.00449, 1, "100", "2004-11-30", "2004-12-01", "0.4"},
        {"rounded once, not per day", true, 0.0001, 2, "35", "2004-11-30", "2004-12-02", "0.01"},
        {"owed for decades", true, 0.003, 2, "99999999999.94", "2000-01-01", "2026-12-20", "2954999999998.23"},
        {"a credit owed for decades", true, 0.003, 2, "-99999999999.94", "2000-01-01", "2026-12-20",
         "-2954999999998.23"},
    };
    for (const FeeCase& c : cases) {
        const LateFeeRule rule{c.enabled, c.rate, c.decimals};
        EXPECT_EQ(lateFee(rule, money(c.charges), QString::fromLatin1(c.deadline), QString::fromLatin1(c.payDate)),
                  money(c.fee))
            << c.what;
    }
    // At rate 1 the fee equals the charge times 9850 days, about 985 trillion, so the result
    // itself no longer fits and must come back empty.
    const LateFeeRule daily{true, 1, 2};
    EXPECT_FALSE(lateFee(daily, money("99999999999.94"), u"2000-01-01"_s, u"2026-12-20"_s))
        << "past the money range: nothing, never a wrapped fee";
}

// The stored amount due goes in separately from the opening balance and the charge, so a test can
// give a row a stale one and see that it is ignored.
BillRow row(int period, const char* opening, const char* amount, const char* closing, const char* deadline,
            const char* storedDue = "0")
{
    BillRow r;
    r.period = period;
    r.opening = money(opening);
    r.amount = money(amount);
    r.closing = money(closing);
    r.due = money(storedDue);
    r.deadline = QString::fromLatin1(deadline);
    return r;
}

// Turns the error and out-parameter form into a returned value. The check is not fatal: after an
// error the test goes on with whatever the amounts then hold.
RowAmounts amountsOf(const BillRow& row, text::Currency lateFee, const PaymentSettings& settings)
{
    RowAmounts amounts;
    const db::DbError error = payments::amountsOf(row, lateFee, settings, amounts);
    EXPECT_FALSE(error.isError()) << error.description.toStdString();
    return amounts;
}

BillTotals totalsOf(const std::vector<MarkedRow>& marked, const QString& payDate, const PaymentSettings& settings)
{
    BillTotals totals;
    const db::DbError error = payments::totalsOf(marked, payDate, settings, totals);
    EXPECT_FALSE(error.isError()) << error.description.toStdString();
    return totals;
}

TEST(PaymentAmounts, CurrentPeriodRoundsThePaidAmountAndKeepsTheRest)
{
    PaymentSettings settings;
    settings.currPeriod = 202412;
    settings.decimalsSJ = 0;
    // Due is 12.34 + 100 = 112.34. Paid is that rounded to 0 places, 112, and the 0.34 left over
    // becomes the closing balance. The capitals spell the paid amount, not the due one.
    const RowAmounts a = amountsOf(row(202412, "12.34", "100", "0", ""), {}, settings);
    EXPECT_EQ(a.due, money("112.34"));
    EXPECT_EQ(a.paid, money("112"));
    EXPECT_EQ(a.closing, money("0.34"));
    EXPECT_EQ(a.capitals, u"壹佰壹拾贰元整"_s);

    settings.decimalsSJ = 1;
    // Due is 100.05, a tie at one place; rounding half to even would give 100.0 here.
    EXPECT_EQ(amountsOf(row(202412, "0.05", "100", "0", ""), {}, settings).paid, money("100.1"))
        << "half away from zero, as the mask rounds";
}

TEST(PaymentAmounts, EarlierPeriodPaysDueLessItsClosingBalance)
{
    PaymentSettings settings;
    settings.currPeriod = 202412;
    // Due is 10 + 90 + 1.5 = 101.5, and paid is 101.5 − 30 = 71.5. An earlier period's closing
    // balance is an input that stays as it was, unlike the current period's, which is worked out
    // from the rounding.
    const RowAmounts a = amountsOf(row(202411, "10", "90", "30", ""), money("1.5"), settings);
    EXPECT_EQ(a.due, money("101.5"));
    EXPECT_EQ(a.paid, money("71.5"));
    EXPECT_EQ(a.closing, money("30"));
}

// The totals are what the save writes for the rows being paid, at the date
// given, whatever the amount due stored in the row says.
TEST(PaymentAmounts, TotalsFollowTheDateAndMatchWhatTheSaveWrites)
{
    PaymentSettings settings;
    settings.currPeriod = 202412;
    settings.decimalsSJ = 2;
    settings.lateFee = {true, 0.003, 2};
    // The stored 999 differs from the 200 really owed, so a total that trusted the row would show
    // it. The unmarked row would add 300 if it were counted.
    const std::vector<MarkedRow> marked{
        {row(202411, "0", "200", "0", "2004-11-30", "999"), true},
        {row(202412, "5", "100", "0", "2004-12-31", "105"), true},
        {row(202410, "0", "300", "0", "2004-10-31"), false}, // being reopened: not in the totals
    };
    BillTotals onTime = totalsOf(marked, u"2004-11-30"_s, settings);
    EXPECT_EQ(onTime.lateFee, money("0"));
    EXPECT_EQ(onTime.due, money("305"));
    EXPECT_EQ(onTime.paid, money("305"));

    // Only the November row is past its deadline, by three days: 200 × 0.003 × 3 = 1.8 on top of
    // 305. The December row adds no fee.
    BillTotals late = totalsOf(marked, u"2004-12-03"_s, settings);
    EXPECT_EQ(late.lateFee, money("1.8"));
    EXPECT_EQ(late.due, money("306.8"));
    EXPECT_EQ(late.paid, money("306.8"));

    settings.lateFee.enabled = false;
    EXPECT_EQ(totalsOf(marked, u"2004-12-03"_s, settings).due, money("305")) << "fee waived";
    // With no rows the totals are zero and no error is returned.
    EXPECT_EQ(totalsOf({}, u"2004-12-03"_s, settings).due, money("0"));
}

} // namespace
