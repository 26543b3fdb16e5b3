#include "widgets/banded_scroll_bar.h"

#include <QCursor>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace wy::widgets {

namespace {

// The part of the bar a held button or page click repeats on.
QStyle::SubControl heldPart(QAbstractSlider::SliderAction action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return QStyle::SC_ScrollBarAddLine;
    case QAbstractSlider::SliderSingleStepSub: return QStyle::SC_ScrollBarSubLine;
    case QAbstractSlider::SliderPageStepAdd: return QStyle::SC_ScrollBarAddPage;
    case QAbstractSlider::SliderPageStepSub: return QStyle::SC_ScrollBarSubPage;
    default: return QStyle::SC_None;
    }
}

} // namespace

void BandedScrollBar::paintEvent(QPaintEvent* event)
{
    // The bar's parts as QScrollBar shows them: the one held sunken, else the one under the pointer.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    const QStyle::SubControl held = isSliderDown() ? QStyle::SC_ScrollBarSlider : heldPart(repeatAction());
    if (held != QStyle::SC_None) {
        option.activeSubControls = held;
        option.state |= QStyle::State_Sunken;
    } else if (underMouse()) {
        option.activeSubControls =
            style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, mapFromGlobal(QCursor::pos()), this);
    }
    // Each band drawn whole into a layer of its own, laid over the bar: the
    // style's own clips stay inside the band, and a layer drawn over is the
    // same as its parts drawn over one by one.
    QPainter painter(this);
    const QRect dirty = event->rect();
    const bool vertical = orientation() == Qt::Vertical;
    const int length = vertical ? dirty.height() : dirty.width();
    const qreal ratio = devicePixelRatio();
    for (int from = 0; from < length; from += BandPixels) {
        const int extent = std::min(BandPixels, length - from);
        const QRect band = vertical ? QRect(dirty.left(), dirty.top() + from, dirty.width(), extent)
                                    : QRect(dirty.left() + from, dirty.top(), extent, dirty.height());
        QImage layer(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter onLayer(&layer);
        onLayer.translate(-band.topLeft());
        onLayer.setClipRect(band); // the engine cuts lines to a clip before it draws them, not to the layer
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &onLayer, this);
        onLayer.end();
        painter.drawImage(band.topLeft(), layer);
    }
}

} // namespace wy::widgets
