// The period of the demo office, and of the same office grown to 10,000
// householders within a time budget.
#include "office_period.h"

namespace wy::app::testing {
namespace {

TEST_F(DemoOfficePeriodTest, AWholePeriodOfOfficeWork)
{
    runPeriod();
}

TEST_F(LargeOfficePeriodTest, AWholePeriodOfALargeOfficeWithinItsBudget)
{
    ASSERT_EQ(OfficePeriodTest::scalar(u"SELECT Count(*) FROM MM用户"_s), QString::number(householders()));
    QElapsedTimer timer;
    timer.start();
    runPeriod();
#ifndef WY_SANITIZE // the sanitizers slow every step several times over
    constexpr int BudgetSeconds = 60;
    EXPECT_LT(timer.elapsed(), BudgetSeconds * 1000) << "ms for the period of " << householders() << " householders";
#endif
}

} // namespace
} // namespace wy::app::testing
