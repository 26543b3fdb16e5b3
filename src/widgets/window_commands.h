#pragma once
// A window's tool bar and menu commands as a table by key. Each command runs
// on the window and returns whether the steps that end the window's commands
// follow (a refresh of its tool bar, the status bar's "就绪"): what those are
// is the window's own.
#include <QHash>
#include <QString>

#include <functional>
#include <utility>

namespace wy::widgets {

template <class Window>
using WindowCommand = std::function<bool(Window&)>;

template <class Window>
using WindowCommands = QHash<QString, WindowCommand<Window>>;

// Runs the key's command; a key the table does not hold gives `unknown`.
template <class Window>
bool runCommand(const WindowCommands<Window>& commands, Window& window, const QString& key, bool unknown)
{
    const auto command = commands.find(key);
    return command == commands.end() ? unknown : (*command)(window);
}

// A command that runs one of the window's steps taking no key, then the end
// steps, or without them where the step ends the command its own way.
template <class Window>
WindowCommand<Window> step(void (Window::*run)(), bool endSteps = true)
{
    return [run, endSteps](Window& window) {
        (window.*run)();
        return endSteps;
    };
}

// The command that closes the window; nothing follows it.
template <class Window>
WindowCommand<Window> closing()
{
    return [](Window& window) {
        window.close();
        return false;
    };
}

// A command that passes a fixed key to one of the window's steps (a tool bar
// button that runs a menu item), then the end steps.
template <class Window>
WindowCommand<Window> withKey(void (Window::*run)(const QString&), QString key)
{
    return [run, key = std::move(key)](Window& window) {
        (window.*run)(key);
        return true;
    };
}

} // namespace wy::widgets
