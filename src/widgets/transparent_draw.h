#pragma once
// Draws a picture with one colour left out, so that the surface behind shows
// through (the navigation screen's logo on its background).
#include <QColor>

class QImage;
class QPainter;

namespace wy::widgets {

// Draws the area of bitmap at (srcX, srcY) of width × height at (destX, destY)
// of dest, skipping every pixel of transparentColour. A width or height of 0
// takes the bitmap's own. The bitmap is left unchanged.
void TransparentBlt(QPainter& dest, const QImage& bitmap, const QColor& transparentColour, int destX, int destY,
                    int width = 0, int height = 0, int srcX = 0, int srcY = 0);

} // namespace wy::widgets
