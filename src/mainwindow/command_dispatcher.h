#pragma once
// The command dispatcher: turns a command text from a menu, the tool bar or
// the navigation screen into the window or action that serves it.
#include <QString>

namespace wy::mainwindow {

struct CommandRow;

// What the dispatcher needs of the main window.
class DispatcherHost {
public:
    virtual ~DispatcherHost() = default;
    virtual bool accountSetOpen() const = 0;
    virtual bool closeAccountSet() = 0; // false when a document window refused to close
    virtual void reopenAccountSet() = 0;
    // Opens the set the workstation's settings name as a start does, with
    // the login; a start that would end ends the program.
    virtual void openConfiguredSet() = 0;
    // Reloads the settings and tells whether they now say the set is started.
    virtual bool reloadSettingsStarted() = 0;
    virtual void showNavigation() = 0;
    virtual void cascade() = 0;
    virtual void tileHorizontally() = 0;
    virtual void tileVertically() = 0;
    virtual void arrangeIcons() = 0;
    virtual void toggleToolBar() = 0;
    virtual void toggleStatusBar() = 0;
    virtual void exitProgram() = 0;
};

class CommandDispatcher {
public:
    explicit CommandDispatcher(DispatcherHost& host) : host_(host) {}

    // Returns when the command has finished: after a modal window closed, or
    // once a modeless window is shown. A text that names no command does nothing.
    void dispatch(const QString& commandText);

private:
    bool rightGranted(const CommandRow& row) const;
    bool targetAvailable(const CommandRow& row, const QString& word) const;
    bool openTarget(const CommandRow& row) const;
    void restoreDatabase(const CommandRow& row);
    void openDatabaseTool(const CommandRow& row);
    void startAccountSet(const CommandRow& row);
    void showNavigation();
    void openOperatorManual() const;

    DispatcherHost& host_;
};

} // namespace wy::mainwindow
