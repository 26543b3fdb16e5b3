#pragma once
// The status text in the main window's status bar and in the status line of
// the window doing the work, and the busy pointer of that window.
#include <QString>

class QWidget;

namespace wy::services {

// Sets the window's mouse pointer (when a window is given; 11 hourglass, 0
// default) and writes the text into the main window's status text panel, the
// label named "StatusText" in its status bar. A window that opens over the
// main window's status bar (maximised, or modal in front of it) keeps a
// status line of its own with a label of that name (statusLine()): the text
// goes there too, where the operator sees it whatever the window's size.
void ShowStatus(const QString& text, QWidget* window, int mousePointer);

// Gives the window its own status line, reading "就绪", for ShowStatus; the
// window places it (at its bottom edge).
QWidget* addStatusLine(QWidget* window);

} // namespace wy::services
