#pragma once
// What the platform needs to know of the program it serves: the main window
// (owner of owned modal windows, home of document windows and of the status
// text) and the titles of its boxes. The program sets them at start-up.
#include <QString>

class QMainWindow;

namespace wy::ui {

// Null until set, and again once the window is gone.
QMainWindow* mainWindow();
void setMainWindow(QMainWindow* window);

// Title of a message or input box that gives none.
QString defaultTitle();
void setDefaultTitle(const QString& title);

// Title of the program's own messages (criticalMessage).
QString programTitle();
void setProgramTitle(const QString& title);

} // namespace wy::ui
