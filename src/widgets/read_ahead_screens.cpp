/*
 * Works out row ranges in whole screens from the top row, remembering the last top to tell the
 * direction.
 */
#include "widgets/read_ahead_screens.h"

#include <algorithm>

namespace wy::widgets {

std::vector<ReadAheadScreens::Rows> ReadAheadScreens::next(int top, int screen, int screensAhead)
{
    // An unchanged top keeps the direction of the last move.
    if (top != lastTop_)
        up_ = top < lastTop_;
    lastTop_ = top;
    screen = std::max(1, screen);
    const int step = up_ ? -screen : screen;
    std::vector<Rows> rows;
    // A screen partly before row 0 is cut: first -15 with 20 rows gives rows 0 to 4.
    const auto add = [&](int first) {
        if (first + screen > 0)
            rows.push_back({std::max(0, first), first + screen - 1});
    };
    for (int screens = 1; screens <= screensAhead; ++screens)
        add(top + screens * step);
    add(top - step);
    return rows;
}

} // namespace wy::widgets
