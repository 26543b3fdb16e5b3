/*
 * Checks an argument list numbered from 1, where writing through the index operator makes room and
 * reading through value() does not.
 */
#include "session/arg_array.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using wy::session::ArgArray;

TEST(ArgArray, SlotsCountFromOneAndGrowOnWrite)
{
    ArgArray args;
    EXPECT_EQ(args.size(), 0);
    // Writing slot 3 of an empty list also creates slots 1 and 2, both empty.
    args[3] = u"注销"_s;
    EXPECT_EQ(args.size(), 3);
    EXPECT_EQ(args.value(3), u"注销"_s);
    EXPECT_EQ(args.value(1), QString());
    args[1] = u"ERROR"_s;
    EXPECT_EQ(args.value(1), u"ERROR"_s);
    EXPECT_EQ(args.size(), 3);
}

TEST(ArgArray, ReadingNeverGrowsAndOutOfRangeReadsEmpty)
{
    ArgArray args;
    args[2] = u"x"_s;
    EXPECT_EQ(args.value(0), QString());
    EXPECT_EQ(args.value(-1), QString());
    EXPECT_EQ(args.value(9), QString());
    EXPECT_EQ(args.size(), 2);
}
