/*
 * Paints an area in strips along its longer side: draw runs once per band onto a transparent
 * image, which is then copied to the painter. So draw must give the same picture on every call, in
 * the area's own coordinates.
 */
#include "widgets/banded_paint.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace wy::widgets {

void paintInBands(QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& draw)
{
    const bool across = area.width() >= area.height();
    const int length = across ? area.width() : area.height();
    const qreal ratio = painter.device()->devicePixelRatio();
    for (int from = 0; from < length; from += BandPixels) {
        const int extent = std::min(BandPixels, length - from);
        const QRect band = across ? QRect(area.left() + from, area.top(), extent, area.height())
                                  : QRect(area.left(), area.top() + from, area.width(), extent);
        QImage layer(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter onLayer(&layer);
        // A painter on a new image starts with default settings, so these four are copied over;
        // other state of painter does not reach draw.
        onLayer.setFont(painter.font());
        onLayer.setPen(painter.pen());
        onLayer.setBrush(painter.brush());
        onLayer.setRenderHints(painter.renderHints());
        onLayer.translate(-band.topLeft());
        onLayer.setClipRect(band); // the engine cuts lines to a clip before it draws them, not to the layer
        draw(onLayer);
        onLayer.end();
        painter.drawImage(band.topLeft(), layer);
    }
}

} // namespace wy::widgets
