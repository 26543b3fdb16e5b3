#pragma once
// A grid's header, each section painted by the style a band of its length at
// a time (banded_paint.h), under Fusion the style's own picture of a section
// drawn a band's length at a time too (banded_header_style.h): a section
// wider than a band has its lines and shading handed to Qt's thread pool
// otherwise, the first time a section of its size is drawn.
// A header that highlights no sections is not painted again when the
// selection changes: its sections look the same whatever rows are selected,
// and a row selected spans every column's section.
#include <QHeaderView>

namespace wy::widgets {

class BandedHeaderView : public QHeaderView {
public:
    BandedHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

} // namespace wy::widgets
