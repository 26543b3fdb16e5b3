/*
 * Blits a small black and red bitmap onto a green surface and reads single pixels back, once for
 * the whole bitmap and once for one pixel of it. Both tests take fresh images from the same two
 * helpers, and each ends its painter's scope before reading the surface.
 */
#include "widgets/transparent_draw.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace wy::widgets;

namespace {

// A 4 × 2 logo: black (transparent) on the left half, red on the right.
QImage logo()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 2; ++y) {
        image.setPixel(2, y, qRgb(255, 0, 0));
        image.setPixel(3, y, qRgb(255, 0, 0));
    }
    return image;
}

QImage background()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

TEST(TransparentBlt, DrawsTheWholeBitmapWithoutItsTransparentColour)
{
    QImage surface = background();
    const QImage source = logo();
    {
        QPainter painter(&surface);
        TransparentBlt(painter, source, Qt::black, 1, 1);
    }
    EXPECT_EQ(surface.pixel(1, 1), qRgb(0, 255, 0));
    // Target (2, 2) is source (1, 1), which is black, so the green stays.
    EXPECT_EQ(surface.pixel(2, 2), qRgb(0, 255, 0));
    EXPECT_EQ(surface.pixel(3, 1), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(4, 2), qRgb(255, 0, 0));
    // The bitmap covers x from 1 to 4, so 5 is the first column past it.
    EXPECT_EQ(surface.pixel(5, 1), qRgb(0, 255, 0));
    EXPECT_EQ(source, logo());
}

TEST(TransparentBlt, DrawsThePartAskedFor)
{
    QImage surface = background();
    {
        QPainter painter(&surface);
        // Takes the 1 × 1 part at source (3, 1), a red pixel, to target (0, 0); the neighbours
        // must stay green.
        TransparentBlt(painter, logo(), Qt::black, 0, 0, 1, 1, 3, 1);
    }
    EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(surface.pixel(0, 1), qRgb(0, 255, 0));
}

} // namespace
