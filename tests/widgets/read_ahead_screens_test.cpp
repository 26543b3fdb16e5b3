#include "widgets/read_ahead_screens.h"

#include <gtest/gtest.h>

#include <vector>

using namespace wy::widgets;

namespace {

using Rows = ReadAheadScreens::Rows;

// The screens the way the grid last moved, nearest first, then the one the
// other way; the way kept while the grid stands.
TEST(ReadAheadScreens, TheWayTheGridMovesFirstNearestFirst)
{
    struct Step {
        const char* name;
        int top;
        int screensAhead;
        std::vector<Rows> rows;
    };
    const Step steps[] = {
        {"opened: down", 0, 2, {{10, 19}, {20, 29}}},
        {"moved down", 10, 2, {{20, 29}, {30, 39}, {0, 9}}},
        {"standing still: still down", 10, 1, {{20, 29}, {0, 9}}},
        {"moved down again", 40, 1, {{50, 59}, {30, 39}}},
        {"moved up", 25, 3, {{15, 24}, {5, 14}, {0, 4}, {35, 44}}},
        {"near the first row", 3, 2, {{0, 2}, {13, 22}}},
    };
    ReadAheadScreens screens;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(screens.next(step.top, 10, step.screensAhead), step.rows);
    }
}

} // namespace
