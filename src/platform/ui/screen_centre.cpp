/*
 * Subtracts the window's own middle from the work area's, because move() takes the top left
 * corner.
 */
#include "platform/ui/screen_centre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wy::ui {

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace wy::ui
