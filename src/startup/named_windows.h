#pragma once
// Windows of later subsystems that start-up opens by name (the main window,
// the database tool). The program registers them before start-up runs, so
// that start-up does not depend on the folders that build them.
#include "platform/ui/window_opener.h"
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace wy::startup {

enum class NamedOpening { NotRegistered, Released, Shown };

struct NamedWindowResult {
    NamedOpening outcome = NamedOpening::NotRegistered;
    // The window while it lives: set for a modeless or document window that
    // was shown; modal windows are gone when the opening returns.
    QPointer<QWidget> window;
};

using NamedWindowOpener = std::function<NamedWindowResult(ui::ShowAs how)>;

void registerNamedWindowOpener(const QString& name, NamedWindowOpener opener);
void unregisterNamedWindow(const QString& name);
bool isNamedWindowRegistered(const QString& name);

// Creates the window class W under a name: each opening creates a new one.
template <class W>
void registerNamedWindow(const QString& name)
{
    registerNamedWindowOpener(name, [](ui::ShowAs how) {
        W* window = new W;
        QPointer<QWidget> alive(window);
        const bool shown = ui::openWindow(window, how);
        return NamedWindowResult{shown ? NamedOpening::Shown : NamedOpening::Released, shown ? alive : nullptr};
    });
}

// Creates, loads and shows the window registered under the name, through the
// window-opening helper.
NamedWindowResult openNamedWindow(const QString& name, ui::ShowAs how);

} // namespace wy::startup
