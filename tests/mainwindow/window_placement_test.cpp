/*
 * Checks how a window's place is kept usable and stored. keptOnScreen() moves or shrinks bounds to
 * fit a screen, and twipsToStore() turns pixels back into twips without letting rounding creep
 * into the saved values.
 */
#include "mainwindow/window_placement.h"

#include <gtest/gtest.h>

using namespace wy::mainwindow;

TEST(WindowPlacement, NormalBoundsStayOnAScreen)
{
    // The kept area leaves 8 pixels at the sides and bottom and 32 at the top: 1920 - 16 = 1904
    // wide and 1040 - 40 = 1000 high. A 300 high window below the screen ends up at 1040 - 8 - 300
    // = 732.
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
    // With no screens to fit, the bounds come back unchanged.
    EXPECT_EQ(keptOnScreen(QRect(-5000, 0, 10, 10), {}), QRect(-5000, 0, 10, 10));
}

TEST(WindowPlacement, StoredTwipsSurviveTheRoundTripThroughPixels)
{
    const wy::ui::TwipsScale at96(96.0);
    const wy::ui::TwipsScale at120(120.0);
    const QRect placed(1000, 1000, 6500, 6500); // 66.7 and 433.3 pixels at 96 dpi
    // A pixel is 15 twips at 96 dpi and 12 at 120. If the pixels are just the rounded old place,
    // the old twips are kept; one pixel of difference recomputes all four values, so 67 gives 1005
    // and no longer 1000.
    const struct {
        const char* name;
        QRect pixels;
        const wy::ui::TwipsScale& scale;
        QRect stored;
    } cases[] = {
        {"where the twips put it", QRect(67, 67, 433, 433), at96, placed},
        {"moved", QRect(100, 80, 400, 300), at96, QRect(1500, 1200, 6000, 4500)},
        {"one pixel wider", QRect(67, 67, 434, 433), at96, QRect(1005, 1005, 6510, 6495)},
        {"where the twips put it at 120 dpi", QRect(83, 83, 542, 542), at120, placed},
        {"moved at 120 dpi", QRect(100, 80, 400, 300), at120, QRect(1200, 960, 4800, 3600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twipsToStore(c.pixels, placed, c.scale), c.stored) << c.name;
}
