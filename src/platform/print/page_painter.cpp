#include "platform/print/page_painter.h"

#include "platform/print/text_metrics.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace wy::print {

void paintPage(QPainter& painter, const Page& page, double pixelsPerTwip)
{
    painter.save();
    // Fonts are in points, which the device turns into its own pixels; the
    // preview's zoom scales them with the page.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    const double fontScale = pixelsPerTwip * 1440.0 / deviceDpi;
    const auto at = [pixelsPerTwip](int x, int y) { return QPointF(x * pixelsPerTwip, y * pixelsPerTwip); };
    for (const DrawnItem& item : page.items) {
        if (item.kind == DrawnItem::Kind::Text) {
            PrintFont scaled = item.font;
            scaled.points = item.font.points * fontScale;
            const QFont font = toQFont(scaled);
            painter.setFont(font);
            painter.setPen(Qt::black);
            const QFontMetricsF metrics(font, painter.device());
            painter.drawText(at(item.x, item.y) + QPointF(0, metrics.ascent()), item.text);
            continue;
        }
        // A line width of 1 is one screen pixel, whatever the device.
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, item.lineWidth * 15 * pixelsPerTwip));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (item.kind == DrawnItem::Kind::Line)
            painter.drawLine(at(item.x, item.y), at(item.x2, item.y2));
        else
            painter.drawRect(QRectF(at(item.x, item.y), at(item.x2, item.y2)));
    }
    painter.restore();
}

} // namespace wy::print
