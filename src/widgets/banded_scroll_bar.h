#pragma once
// A grid's scroll bar, painted by the style a band of its length at a time
// (banded_paint.h).
#include <QScrollBar>

namespace wy::widgets {

class BandedScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wy::widgets
