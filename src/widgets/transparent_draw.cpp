/*
 * Cuts the wanted area out of a picture, clears the pixels of one colour in that copy and paints
 * the rest.
 */
#include "widgets/transparent_draw.h"

#include <QImage>
#include <QPainter>

namespace wy::widgets {

void TransparentBlt(QPainter& dest, const QImage& bitmap, const QColor& transparentColour, int destX, int destY,
                    int width, int height, int srcX, int srcY)
{
    const int w = width == 0 ? bitmap.width() : width;
    const int h = height == 0 ? bitmap.height() : height;
    // With 32 bits a pixel, each one can be read as a QRgb and has an alpha to clear.
    QImage area = bitmap.copy(srcX, srcY, w, h).convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = transparentColour.rgb() & RGB_MASK;
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(area.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            // Alpha is left out of the comparison, so 0x80FF00FF matches 0xFFFF00FF.
            if ((line[x] & RGB_MASK) == transparent)
                line[x] = 0;
        }
    }
    dest.drawImage(destX, destY, area);
}

} // namespace wy::widgets
