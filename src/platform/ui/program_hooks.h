#pragma once
// What the platform needs to know of the program it serves: the main window
// (owner of owned modal windows, home of document windows and of the status
// text). The program sets it at start-up; the titles of its boxes are
// platform/text/program_titles.h.
class QMainWindow;

namespace wy::ui {

// Null until set, and again once the window is gone.
QMainWindow* mainWindow();
void setMainWindow(QMainWindow* window);

} // namespace wy::ui
