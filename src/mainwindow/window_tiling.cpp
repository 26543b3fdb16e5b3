/*
 * Arranges the document windows inside the viewport of the MDI area. Tiling takes the visible
 * windows that are not minimised and shares the whole space among them; the other function places
 * the minimised ones in rows from the bottom left.
 */
#include "mainwindow/window_tiling.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace wy::mainwindow {

void tileDocuments(QMdiArea& area, TileDirection direction)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList())
        if (window->isVisible() && !window->isMinimized())
            windows.push_back(window);
    if (windows.isEmpty())
        return;
    const QRect space = area.viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        // Leaves the maximised state first, so that the geometry set below applies to a normal
        // window.
        window->showNormal();
        if (direction == TileDirection::Horizontal) {
            // Each edge is computed from the whole height, so rounding leaves no gap: 100 pixels
            // for 3 windows give tops 0, 33, 66 and heights 33, 33, 34.
            const int top = space.height() * i / count;
            window->setGeometry(0, top, space.width(), space.height() * (i + 1) / count - top);
        } else {
            const int left = space.width() * i / count;
            window->setGeometry(left, 0, space.width() * (i + 1) / count - left, space.height());
        }
    }
}

void arrangeMinimisedDocuments(QMdiArea& area)
{
    const QRect space = area.viewport()->rect();
    int left = 0;
    int bottom = space.height();
    for (QMdiSubWindow* window : area.subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // A window wider than the space stays in the row it starts; without left > 0 it would
        // leave an empty row below it.
        if (left > 0 && left + size.width() > space.width()) {
            left = 0;
            bottom -= size.height();
        }
        window->move(left, bottom - size.height());
        left += size.width();
    }
}

} // namespace wy::mainwindow
