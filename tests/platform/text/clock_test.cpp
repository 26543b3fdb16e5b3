/*
 * Pins the clock to a moment, then resets it to local time in whole seconds.
 */
#include "platform/text/clock.h"

#include <gtest/gtest.h>

namespace wy::text {
namespace {

TEST(Clock, FixedMomentForTestsThenLocalTimeAgain)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(9, 30));
    Clock::setFixed(moment);
    EXPECT_EQ(Clock::now(), moment);
    EXPECT_EQ(Clock::today(), QDate(2024, 3, 5));
    Clock::reset();
    const QDateTime now = Clock::now();
    // The slack covers the dropped milliseconds and the time between the two readings.
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_EQ(now.time().msec(), 0);
}

} // namespace
} // namespace wy::text
