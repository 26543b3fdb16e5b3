/*
 * Checks an array of strings with slots numbered from 1, where writing through the index operator
 * makes room and reading through value() does not.
 */
#include "platform/ui/arg_array.h"
#include <gtest/gtest.h>

using wy::ui::ArgArray;

TEST(ArgArray, SlotsCountFromOneAndGrowOnWrite)
{
    ArgArray args;
    EXPECT_EQ(args.size(), 0);
    // Writing slot 3 of an empty array creates slots 1 and 2 as well, both empty.
    args[3] = QStringLiteral("注销");
    EXPECT_EQ(args.size(), 3);
    EXPECT_EQ(args.value(3), QStringLiteral("注销"));
    EXPECT_EQ(args.value(1), QString());
    args[1] = QStringLiteral("ERROR");
    EXPECT_EQ(args.value(1), QStringLiteral("ERROR"));
    EXPECT_EQ(args.size(), 3);
}

TEST(ArgArray, ReadingNeverGrowsAndOutOfRangeReadsEmpty)
{
    ArgArray args;
    args[2] = QStringLiteral("x");
    // Slot 0 does not exist, so it reads like any other index out of range.
    EXPECT_EQ(args.value(0), QString());
    EXPECT_EQ(args.value(-1), QString());
    EXPECT_EQ(args.value(9), QString());
    EXPECT_EQ(args.size(), 2);
}
