// A whole period of office work, as the period test drives it through the
// real windows (register, fee entry and audit, fee calculation, cashier with
// printed bills, payment list, reports printed, a report designed and run,
// carrying forward, closing, the next period checked), on the demo office
// grown to WY_BENCH_SIZE householders (default 100,000). Prints the seconds of
// the period and the peak memory during the period (counted from a reset mark
// after the set is made). No hand-written SQLite
// stands beside it: the work is the windows' own; the statements beneath them
// have their own benchmarks against the C API (fee calculation, payments,
// payment list, closing, lists, reports).
#include "generator/child_measure.h"
#include "office_period.h"

#include <cstdio>
#include <cstdlib>

namespace wy::app::testing {
namespace {

int benchHouseholders()
{
    const char* size = std::getenv("WY_BENCH_SIZE");
    const int asked = size ? std::atoi(size) : 0;
    return asked > 0 ? asked : 100000;
}

class OfficePeriodBench : public LargeOfficePeriodTest {
protected:
    int householders() const override { return benchHouseholders(); }
};

TEST_F(OfficePeriodBench, AWholePeriod)
{
    const int office = OfficePeriodTest::scalar(u"SELECT Count(*) FROM MM用户"_s).toInt();
    // The peak of the period itself: making the set grew the process first.
    const long start = bench::resetPeak();
    QElapsedTimer timer;
    timer.start();
    runPeriod();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const long peak = bench::peakKilobytes();
    std::printf("a whole period of office work: %d householders, %.2f s, peak %.1f MB during the period (%.1f MB "
                "above its start)\n",
                office, seconds, double(peak) / 1024.0, double(peak - start) / 1024.0);
}

} // namespace
} // namespace wy::app::testing
