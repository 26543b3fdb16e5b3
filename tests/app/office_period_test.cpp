// The period of the demo office, and of the same office grown to 10,000
// householders (its time is bench/app/office_period_bench.cpp's).
#include "office_period.h"

namespace wy::app::testing {
namespace {

TEST_F(DemoOfficePeriodTest, AWholePeriodOfOfficeWork)
{
    runPeriod();
}

TEST_F(LargeOfficePeriodTest, AWholePeriodOfALargeOffice)
{
    ASSERT_EQ(OfficePeriodTest::scalar(u"SELECT Count(*) FROM MM用户"_s), QString::number(householders()));
    runPeriod();
}

} // namespace
} // namespace wy::app::testing
