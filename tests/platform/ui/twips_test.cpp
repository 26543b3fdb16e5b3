/*
 * Checks the conversion from twips, 1440 to the inch, to logical and device pixels, and the
 * placing of a widget by twips. The expected numbers follow from the dpi and pixel ratio given to
 * the scale.
 */
#include "platform/ui/twips.h"
#include <QWidget>
#include <gtest/gtest.h>

using wy::ui::TwipsScale;

TEST(Twips, ConvertAtTheScreensDpiAndPixelRatio)
{
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 7 twips round to 0 and 8 to 1. At 144 dpi it
    // is 10 twips: 4800 give 480 pixels, times the ratio 1.5 makes 720 device pixels.
    const struct {
        double dpi, ratio, twips;
        int pixels, devicePixels;
    } cases[] = {
        {96, 1, 15, 1, 1},          {96, 1, 1440, 96, 96},   {96, 1, 7200, 480, 480},  // the splash window's width
        {96, 1, 5600, 373, 373},                                                       // 373.33
        {96, 1, 7, 0, 0},                                                              // under half a pixel
        {96, 1, 8, 1, 1},           {96, 2, 7200, 480, 960}, {120, 1, 1440, 120, 120}, // 12 twips to the pixel
        {144, 1.5, 4800, 480, 720}, {96, 1, -30, -2, -2},
    };
    for (const auto& c : cases) {
        const TwipsScale scale(c.dpi, c.ratio);
        EXPECT_EQ(scale.toPixels(c.twips), c.pixels) << c.dpi << " dpi, " << c.twips << " twips";
        EXPECT_EQ(scale.toDevicePixels(c.twips), c.devicePixels) << c.dpi << " dpi x" << c.ratio;
    }
    EXPECT_DOUBLE_EQ(TwipsScale().twipsPerPixel(), 15.0);
    EXPECT_DOUBLE_EQ(TwipsScale(120).twipsPerPixel(), 12.0);
    EXPECT_DOUBLE_EQ(TwipsScale().toTwips(480), 7200.0);
    EXPECT_EQ(TwipsScale().toPixels(QRect(705, 1545, 3240, 255)), QRect(47, 103, 216, 17));
}

TEST(Twips, PlaceAWidgetByItsDesignedGeometry)
{
    QWidget parent;
    auto* label = new QWidget(&parent);
    // The scale comes from the widget itself, so the first comparison holds on any screen; the
    // fixed numbers apply only at 15 twips to the pixel.
    const TwipsScale scale = TwipsScale::of(label);
    wy::ui::placeTwips(label, 705, 1545, 3240, 255);
    EXPECT_EQ(label->geometry(), scale.toPixels(QRect(705, 1545, 3240, 255)));
    if (scale.twipsPerPixel() == 15.0) {
        EXPECT_EQ(label->geometry(), QRect(47, 103, 216, 17));
    }
}
