#pragma once
// Opening a window: create it, load it, then release it unshown when the load
// failed, or show it as the caller asks.
#include <QString>
#include <type_traits>

class QWidget;

namespace wy::ui {

// What each window class offers its opener, beside being a QWidget.
class LoadableWindow {
public:
    virtual ~LoadableWindow() = default;
    // Reads the window's argument array and prepares the window. A window that
    // cannot start shows its own message and either writes "ERROR" into its
    // result slot or closes itself (close(), or done()/reject() for a dialog).
    virtual void load() = 0;
    // The window's result slot as it reads now; empty for a window without one.
    virtual QString resultSlot() const = 0;
};

enum class ShowAs {
    ModalOwned, // modal, owned by the main window
    Modal,      // modal without owner; still blocks the main window
    Modeless,   // a top-level window of its own
    Document,   // a maximised document window in the main window's MDI area
};

namespace detail {
bool openWindow(QWidget* widget, LoadableWindow* window, ShowAs how);
} // namespace detail

// Takes ownership of a window created without a parent, loads it, and shows
// it unless the load failed. A failed window is closed (its closeEvent runs,
// unless it closed itself) and deleted. A modal window is deleted once it has
// closed, before this returns; a modeless or document window deletes itself
// when it closes. Returns whether the window was shown.
template <class W>
bool openWindow(W* window, ShowAs how)
{
    static_assert(std::is_base_of_v<QWidget, W> && std::is_base_of_v<LoadableWindow, W>);
    return detail::openWindow(window, window, how);
}

} // namespace wy::ui
