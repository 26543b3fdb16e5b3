#pragma once
// Mouse-wheel paging of the report grids: while the grid has the focus, one
// wheel notch with no key or button held turns one page.
class QAbstractScrollArea;

namespace wy::widgets {

// One notch towards the operator pages down, one notch away pages up. Any
// other wheel turn (several notches at once, a key or button held, a grid
// without the focus) scrolls as the grid always does.
void installWheelPaging(QAbstractScrollArea* grid);

} // namespace wy::widgets
