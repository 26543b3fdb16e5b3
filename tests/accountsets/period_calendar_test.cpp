// The dates of periods under each period scheme and the payment deadline.
#include "accountsets/period_calendar.h"

#include <gtest/gtest.h>

namespace wy::accountsets {
namespace {

// Checks period dates and payment deadlines against a table, and the step from one period to the
// next separately. Each row gives a scheme, a period and the expected days as text. An invalid
// QDate formats as an empty string, so a period outside its scheme is written as "".
struct PeriodCase {
    const char* id;
    int periodsPerYear;
    PeriodCode period;
    const char* first;
    const char* last;
    std::optional<int> paymentDay;
    const char* deadline; // "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PeriodCase.
void PrintTo(const PeriodCase& c, std::ostream* out)
{
    *out << c.id;
}

class PeriodCalendar : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodCalendar, DatesAndDeadline)
{
    const PeriodCase& c = GetParam();
    EXPECT_EQ(periodFirstDay(c.period, c.periodsPerYear).toString(u"yyyy-MM-dd"), QString::fromUtf8(c.first));
    EXPECT_EQ(periodLastDay(c.period, c.periodsPerYear).toString(u"yyyy-MM-dd"), QString::fromUtf8(c.last));
    // A missing deadline is turned into an empty string to match the table's "".
    const auto deadline = paymentDeadline(c.period, c.periodsPerYear, c.paymentDay);
    EXPECT_EQ(deadline ? deadline->toString(u"yyyy-MM-dd") : QString(), QString::fromUtf8(c.deadline));
}

// The deadline falls in the month of the period's first day, so day 15 of the second quarter is 15
// April. A day that month lacks gives no deadline and is not moved to the month's end. With 13
// periods, twelve of 28 days take 336 days, so the last starts on 3 December.
INSTANTIATE_TEST_SUITE_P(
    Schemes, PeriodCalendar,
    ::testing::Values(
        PeriodCase{"MonthSeven", 12, {2007, 7}, "2007-07-01", "2007-07-31", 20, "2007-07-20"},
        PeriodCase{"FebruaryOfLeapYear", 12, {2008, 2}, "2008-02-01", "2008-02-29", 29, "2008-02-29"},
        PeriodCase{"FebruaryHasNoThirtieth", 12, {2007, 2}, "2007-02-01", "2007-02-28", 30, ""},
        PeriodCase{"AprilHasNoThirtyFirst", 12, {2007, 4}, "2007-04-01", "2007-04-30", 31, ""},
        PeriodCase{"NoPaymentDay", 12, {2007, 5}, "2007-05-01", "2007-05-31", std::nullopt, ""},
        PeriodCase{"DayZero", 12, {2007, 5}, "2007-05-01", "2007-05-31", 0, ""},
        PeriodCase{"SecondQuarterStartsInApril", 4, {2007, 2}, "2007-04-01", "2007-06-30", 15, "2007-04-15"},
        PeriodCase{"ThirteenthPeriodEndsTheYear", 13, {2007, 13}, "2007-12-03", "2007-12-31", 15, "2007-12-15"},
        PeriodCase{"TwentyFourHalfMonths", 24, {2007, 4}, "2007-02-15", "2007-02-28", 20, "2007-02-20"},
        PeriodCase{"WholeYear", 1, {2007, 1}, "2007-01-01", "2007-12-31", 20, "2007-01-20"},
        PeriodCase{"NumberBeyondScheme", 12, {2007, 13}, "", "", 20, ""}));

TEST(NextPeriod, FollowsTheSchemeIntoTheNextYear)
{
    EXPECT_EQ(nextPeriod({2007, 6}, 12).code(), 200707);
    EXPECT_EQ(nextPeriod({2007, 12}, 12).code(), 200801);
    // Period 12 is the last only in a scheme of 12, so here the year does not change yet.
    EXPECT_EQ(nextPeriod({2007, 12}, 13).code(), 200713);
    EXPECT_EQ(nextPeriod({2007, 13}, 13).code(), 200801);
}

} // namespace
} // namespace wy::accountsets
