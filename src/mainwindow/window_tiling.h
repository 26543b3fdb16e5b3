#pragma once
// Arranging the main window's document windows: tiled one above the other
// (horizontally) or side by side (vertically), and the minimised ones in a
// row along the bottom.
class QMdiArea;

namespace wy::mainwindow {

enum class TileDirection { Horizontal, Vertical };

void tileDocuments(QMdiArea& area, TileDirection direction);
void arrangeMinimisedDocuments(QMdiArea& area);

} // namespace wy::mainwindow
