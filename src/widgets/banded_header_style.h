#pragma once
// The style of a grid's headers. Fusion draws a section's shading and lines
// once into a picture of the section's whole size, kept for sections of that
// size: along a section wider than a band (banded_paint.h) Qt's raster engine
// hands those lines to its thread pool and waits for it, the first time a
// section of that width is drawn (a column scrolled into view, say). Drawn a
// band's length at a time they stay on the interface thread and look the
// same: a column's section is alike along its length but for its separator,
// which only the last piece draws. A row's section is drawn whole.
#include <QProxyStyle>

namespace wy::widgets {

class BandedHeaderStyle : public QProxyStyle {
public:
    // Takes base, which draws sections as Fusion does.
    explicit BandedHeaderStyle(QStyle* base);

    // The style for a header where the application's style is Fusion, shared; null under any other style.
    static QStyle* forHeaders();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace wy::widgets
