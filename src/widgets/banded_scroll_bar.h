#pragma once
// A grid's scroll bar, painted by the style a band of its length at a time.
// Qt's raster engine hands a fill, a line or a picture of more pixel runs
// than a band has (a shaded fill's lines, a line's pixels) to its thread pool
// and waits for it: beside busy processes that wait, not the drawing, made a
// key's frame several times its own work.
#include <QScrollBar>

namespace wy::widgets {

class BandedScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Pixels along the bar the engine draws on the interface thread itself.
    static constexpr int BandPixels = 64;
};

} // namespace wy::widgets
