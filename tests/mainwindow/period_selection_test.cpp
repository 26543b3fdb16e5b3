/*
 * Checks the choice of an accounting period within the bounds of an account set, and the panel
 * text that shows one. A PeriodSelection is built from the bounds and an optional lookup of a
 * year's highest period. start() has to succeed before the steps are tried; setYear() and
 * setPeriod() then move within the bounds, and periodCode() gives the result as year and two-digit
 * period.
 */
#include "mainwindow/period_selection.h"
#include "mainwindow/period_span.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;

namespace {

// Codes are year * 100 + period, so the integer division gives the year: 200605 / 100 = 2006.
wy::session::PeriodRange bounds(int startCode, int currCode, int periodsPerYear = 12)
{
    return wy::session::PeriodRange{startCode / 100, startCode, currCode / 100, currCode, periodsPerYear};
}

} // namespace

TEST(PeriodPanel, ShowsYearAndTwoDigitPeriod)
{
    EXPECT_EQ(periodPanelText(wy::text::Value(2007), wy::text::Value(200705)), u"期间:2007年05期"_s);
    EXPECT_EQ(periodPanelText(wy::text::Value(2024), wy::text::Value(u"202412"_s)), u"期间:2024年12期"_s);
}

TEST(PeriodSelection, BlankStartsOnTheCurrentPeriodAndReturnsItsCode)
{
    PeriodSelection s(bounds(200601, 200703), {});
    // start() returns an error text, so an empty string means success.
    ASSERT_EQ(s.start(u"  "_s), QString());
    EXPECT_EQ(s.year(), 2007);
    EXPECT_EQ(s.period(), 3);
    EXPECT_EQ(s.periodCode(), u"200703"_s);
}

TEST(PeriodSelection, YearStepsKeepAnAllowedPeriodElseTakeTheFirst)
{
    struct Case {
        int start, curr;
        const char* from;
        int step;
        int year, period;
    };
    const Case cases[] = {
        {200605, 200703, "200703", -1, 2006, 5}, // 3 lies before the first period 5 of 2006
        {200605, 200703, "200605", +1, 2007, 1}, // 5 lies after the current period 3
        {200605, 200703, "200608", +1, 2007, 1}, {200605, 200703, "200608", -1, 2006, 8}, // no year before the first
        {200601, 200709, "200602", +1, 2007, 2}, {200601, 200709, "200611", +1, 2007, 1},
        {200601, 200709, "200709", +1, 2007, 9}, // no year after the current
    };
    for (const Case& c : cases) {
        PeriodSelection s(bounds(c.start, c.curr), {});
        ASSERT_EQ(s.start(QString::fromLatin1(c.from)), QString()) << c.from;
        // Year and period are stepped together: from 200611 one year on, period 11 lies after
        // 200709, so the period falls back to 1. A step to a year outside the bounds changes
        // nothing.
        s.setYear(s.year() + c.step);
        EXPECT_EQ(s.year(), c.year) << c.from << " step " << c.step;
        EXPECT_EQ(s.period(), c.period) << c.from << " step " << c.step;
    }
}

TEST(PeriodSelection, PeriodStopsAtTheEndsOfItsYear)
{
    PeriodSelection s(bounds(200605, 200703), {});
    ASSERT_EQ(s.start(u"200605"_s), QString());
    s.setPeriod(4);
    EXPECT_EQ(s.period(), 5);
    s.setPeriod(12);
    s.setPeriod(13);
    EXPECT_EQ(s.period(), 12);
    EXPECT_EQ(s.periodCode(), u"200612"_s);
}

TEST(PeriodSelection, APeriodOutsideTheAccountSetFailsToStart)
{
    PeriodSelection s(bounds(200601, 200703), {});
    EXPECT_FALSE(s.start(u"200512"_s).isEmpty());
    EXPECT_FALSE(s.start(u"200704"_s).isEmpty());
    // 200613 lies between the bounds as a number, but the year has only 12 periods.
    EXPECT_FALSE(s.start(u"200613"_s).isEmpty());
    EXPECT_TRUE(s.start(u"200612"_s).isEmpty());
}

// Periods per year -1 leaves the count open: a past year runs to the highest
// period of its fee rows, or to 12 when it has none.
TEST(PeriodSelection, AnOpenPeriodCountFollowsTheFeeRows)
{
    // The lookup gives 14 for 2005 and 0, meaning no fee rows, for other years.
    PeriodSelection s(bounds(200501, 200703, -1), [](int year) { return year == 2005 ? 14 : 0; });
    ASSERT_EQ(s.start(u"200514"_s), QString());
    s.setPeriod(15);
    EXPECT_EQ(s.period(), 14);
    s.setYear(2006);
    // Period 14 does not exist in 2006, so the year step takes the first.
    EXPECT_EQ(s.period(), 1);
    s.setPeriod(13);
    EXPECT_EQ(s.period(), 12) << "no fee rows: twelve periods";
    s.setYear(2007);
    s.setPeriod(4);
    // The step to 2007 went from period 12 to 1, so 3 shows that a request for 4 is cut to the
    // last allowed period and not ignored.
    EXPECT_EQ(s.period(), 3) << "the current year ends at the current period";
}
