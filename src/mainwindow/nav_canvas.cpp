/*
 * Paints the picture area from stored layers, back to front: white, background pixmap, divider
 * lines, then the ring if one is set. Both setters replace their layer and request a repaint;
 * drawing through background() requests none by itself.
 */
#include "mainwindow/nav_canvas.h"

#include "platform/ui/win_color.h"
#include <QPainter>

namespace wy::mainwindow {

NavCanvas::NavCanvas(QWidget* parent) : QWidget(parent)
{
}

void NavCanvas::setLines(std::vector<Line> lines)
{
    lines_ = std::move(lines);
    update();
}

void NavCanvas::setOval(std::optional<QRectF> pixels)
{
    oval_ = pixels;
    update();
}

void NavCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawPixmap(0, 0, background_);
    for (const Line& line : lines_) {
        painter.setPen(line.colour);
        painter.drawLine(line.pixels);
    }
    if (oval_) {
        // Smoothing is switched on only now, so the divider lines are drawn without it.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(wy::ui::fromWinColor(0x8080FF), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(*oval_);
    }
}

} // namespace wy::mainwindow
