/*
 * Gives a header the banded style where there is one, and paints its sections through
 * paintInBands.
 */
#include "widgets/banded_header_view.h"

#include "widgets/banded_header_style.h"
#include "widgets/banded_paint.h"

#include <QPainter>

namespace wy::widgets {

BandedHeaderView::BandedHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    if (QStyle* banded = BandedHeaderStyle::forHeaders())
        setStyle(banded);
}

void BandedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The whole rect goes to the base class for every band; the band's painter is already shifted
    // and clipped to its part.
    paintInBands(*painter, rect, [&](QPainter& band) { QHeaderView::paintSection(&band, rect, logicalIndex); });
}

void BandedHeaderView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (highlightSections())
        QHeaderView::selectionChanged(selected, deselected);
}

} // namespace wy::widgets
