#include "widgets/banded_scroll_bar.h"

#include "widgets/banded_paint.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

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
    QPainter painter(this);
    paintInBands(painter, event->rect(),
                 [&](QPainter& band) { style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &band, this); });
}

} // namespace wy::widgets
