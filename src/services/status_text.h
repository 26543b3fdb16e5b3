#pragma once
// The status text in the main window's status bar, and the busy pointer of the
// window doing the work.
#include <QString>

class QWidget;

namespace wy::services {

// Sets the window's mouse pointer (when a window is given; 11 hourglass, 0
// default) and writes the text into the main window's status text panel, the
// label named "StatusText" in its status bar.
void ShowStatus(const QString& text, QWidget* window, int mousePointer);

} // namespace wy::services
