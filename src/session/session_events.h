#pragma once
// What a window asks of the main window without knowing it: it emits one of
// these signals and the main window, while there is one, answers. With no
// main window (a window opened alone, a test) nothing happens.
#include <QObject>

namespace wy::session {

class SessionEvents : public QObject {
    Q_OBJECT
signals:
    // A report definition was stored or deleted: the menus and the navigation
    // screen show the titles of the reports they list.
    void reportTitlesChanged(int reportId);
    // The open account set is to be opened again, as the session names it
    // (after the period was closed, the set cleared, or another workstation
    // moved the period).
    void reopenWanted();
    // A window shows or hides the main window's tool bar.
    void toolBarWanted(bool shown);
};

// The program's one notifier.
SessionEvents& events();

} // namespace wy::session
