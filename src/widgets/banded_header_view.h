#pragma once
// A grid's header, each section painted by the style a band of its length at
// a time (banded_paint.h): a section wider than a band has its lines and
// shading handed to Qt's thread pool otherwise, the first time it is drawn.
#include <QHeaderView>

namespace wy::widgets {

class BandedHeaderView : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace wy::widgets
