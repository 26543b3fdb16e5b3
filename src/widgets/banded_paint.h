#pragma once
// Drawing of a strip (a scroll bar, a header's section) a band of its length
// at a time. Qt's raster engine hands a fill, a line or a picture of more
// pixel runs than a band has (a shaded fill's lines, a line's pixels) to its
// thread pool and waits for it: beside busy processes that wait, not the
// drawing, made a key's frame several times its own work.
#include <QRect>

#include <functional>

class QPainter;

namespace wy::widgets {

// Pixels along a band the engine draws on the interface thread itself.
constexpr int BandPixels = 64;

// Calls draw for each band of area along its longer side, drawing whole into
// a layer of its own laid over painter: the style's own clips stay inside the
// band, and a layer laid over is the same as its parts drawn over one by one.
// The layer's painter starts as painter stands (its font, pen, brush and
// hints), clipped to the band; area's other side is no longer than a band.
void paintInBands(QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& draw);

} // namespace wy::widgets
