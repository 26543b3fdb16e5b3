#include "widgets/banded_header_view.h"

#include "widgets/banded_paint.h"

#include <QPainter>

namespace wy::widgets {

void BandedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    paintInBands(*painter, rect, [&](QPainter& band) { QHeaderView::paintSection(&band, rect, logicalIndex); });
}

} // namespace wy::widgets
