/*
 * Keeps the main window in one guarded pointer that getter and setter share; it turns null when Qt
 * destroys the window.
 */
#include "platform/ui/program_hooks.h"

#include <QMainWindow>
#include <QPointer>

namespace wy::ui {

namespace {

QPointer<QMainWindow>& mainWindowHook()
{
    static QPointer<QMainWindow> window;
    return window;
}

} // namespace

QMainWindow* mainWindow()
{
    return mainWindowHook();
}

void setMainWindow(QMainWindow* window)
{
    mainWindowHook() = window;
}

} // namespace wy::ui
