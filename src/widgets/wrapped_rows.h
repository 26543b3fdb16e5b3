#pragma once
// A list whose lines are told whole: each row as high as its texts need,
// wrapped at their column's width, and laid out again as a column's width
// changes (a window made wider or narrower).
class QTreeView;

namespace wy::widgets {

void wrapRowsToColumns(QTreeView& view);

} // namespace wy::widgets
