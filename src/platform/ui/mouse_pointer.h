#pragma once
// Mouse pointers by number, as the status helper passes them.
class QWidget;

namespace wy::ui {

constexpr int PointerDefault = 0;
constexpr int PointerHourglass = 11;

// Hourglass (11) shows the wait cursor over the window; every other number
// gives the window back its default pointer.
void setMousePointer(QWidget* window, int pointer);

} // namespace wy::ui
