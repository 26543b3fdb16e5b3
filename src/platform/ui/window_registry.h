#pragma once
// Windows and procedures reached by name. A part of the program opens a
// window that a later part builds without linking it: the builder registers
// the window under its name at start, the opener asks for it by that name.
#include "platform/ui/window_opener.h"
#include <QString>
#include <functional>

class QWidget;

namespace wy::ui {

struct CreatedWindow {
    QWidget* widget = nullptr;
    LoadableWindow* window = nullptr;
};
using WindowFactory = std::function<CreatedWindow()>;

// A later registration under the same name replaces the earlier one.
void registerWindow(const QString& name, WindowFactory factory);
void unregisterWindow(const QString& name);
bool isWindowRegistered(const QString& name);

template <class W>
void registerWindowClass(const QString& name)
{
    registerWindow(name, [] {
        W* window = new W;
        return CreatedWindow{window, window};
    });
}

// Creates a new instance of the named window and opens it as openWindow
// does. False when the window was not shown, or no window has that name.
bool openWindowByName(const QString& name, ShowAs how);

using Procedure = std::function<void()>;
void registerProcedure(const QString& name, Procedure procedure);
void unregisterProcedure(const QString& name);
bool isProcedureRegistered(const QString& name);
// Runs the named procedure; false when none has that name.
bool runProcedure(const QString& name);

} // namespace wy::ui
