/*
 * Turns a pointer number into a cursor set on, or taken off, one window.
 */
#include "platform/ui/mouse_pointer.h"

#include <QWidget>

namespace wy::ui {

void setMousePointer(QWidget* window, int pointer)
{
    if (pointer == PointerHourglass)
        window->setCursor(Qt::WaitCursor);
    else
        window->unsetCursor();
}

} // namespace wy::ui
