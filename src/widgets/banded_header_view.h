#pragma once
// A grid's header, each section painted by the style a band of its length at
// a time (banded_paint.h): a section wider than a band has its lines and
// shading handed to Qt's thread pool otherwise, the first time it is drawn.
// A header that highlights no sections is not painted again when the
// selection changes: its sections look the same whatever rows are selected,
// and a row selected spans every column's section.
#include <QHeaderView>

namespace wy::widgets {

class BandedHeaderView : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

} // namespace wy::widgets
