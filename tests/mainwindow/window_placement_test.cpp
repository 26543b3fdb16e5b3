#include "mainwindow/window_placement.h"

#include <gtest/gtest.h>

using namespace wy::mainwindow;

TEST(WindowPlacement, NormalBoundsStayOnAScreen)
{
    const QRect left(0, 0, 1920, 1040);
    const QRect right(1920, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect bounds;
        QRect kept;
    } cases[] = {
        {"inside stays", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"title bar above the top", QRect(0, 0, 1920, 1040), QRect(8, 32, 1904, 1000)},
        {"far off to the left", QRect(-5000, 200, 400, 300), QRect(8, 200, 400, 300)},
        {"below every screen", QRect(300, 4000, 400, 300), QRect(300, 732, 400, 300)},
        {"mostly on the second", QRect(2000, 100, 2000, 500), QRect(1928, 100, 1264, 500)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keptOnScreen(c.bounds, {left, right}), c.kept) << c.name;
    EXPECT_EQ(keptOnScreen(QRect(-5000, 0, 10, 10), {}), QRect(-5000, 0, 10, 10));
}
