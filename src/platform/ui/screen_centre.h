#pragma once
// Placing a top-level window in the middle of the primary screen's work area.
class QWidget;

namespace wy::ui {

// Moves the window so that its centre is the work area's; without a screen
// the window stays where it is.
void centreOnScreen(QWidget* window);

} // namespace wy::ui
