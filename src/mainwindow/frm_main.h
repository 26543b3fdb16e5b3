#pragma once
// The main window: the multiple-document parent of the navigation screen and
// the report windows, with the menus grown from captions, the tool bar and the
// status bar. It opens and closes the account set, and every command of its
// menus, tool bar and navigation screen goes through its dispatcher.
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/frm_main_face.h"
#include "mainwindow/menu_model.h"
#include "platform/ui/window_opener.h"
#include <QMainWindow>
#include <QPointer>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QToolBar;

namespace wy::accountsets {
class DayBackupRunner;
} // namespace wy::accountsets

namespace wy::mainwindow {

class frmMain : public QMainWindow, public wy::ui::LoadableWindow, private DispatcherHost {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // Builds the menus, shows the window and opens the account set named by
    // AisName and AisFile.
    void load() override;
    QString resultSlot() const override { return {}; }

    bool OpenAis(QString sDoPrjName0, QString sDoPrjFileName0);
    bool CloseAis();
    void LoadOUTINI_Menu();
    void subGNs(const QString& commandText);

    // The report context menu, on the report ID in RepPara(2); the overload
    // writes the ID there first (a report button or link of the navigation screen).
    void showReportMenu();
    void showReportMenu(int reportId);
    void mnuMouseOpen_Click();
    void mnuMouseCreat_Click();
    void mnuMouseDel_Click();
    // Shows the titles of the report ID's list again: the navigation
    // screen's or the menus'.
    void refreshReportTitles(int reportId);

    QMdiArea* documentArea() const { return mdiArea_; }
    QToolBar* toolBar() const { return tbToolBar_; }
    // Status panels by key: "" for the status text, "Period", "POS", "用户名", "备份" (the set's backups).
    QLabel* statusPanel(const QString& key) const;
    // The menu bar's pads in order: 文件, 功能, 基础资料, 工具, 窗口, 帮助.
    QMenu* menuPad(int index) const { return pads_.at(index); }
    QAction* navigationCommand() const { return navigation_; }
    QMenu* functionPad(int index) const { return functionPads_.at(index); }
    int padCount() const { return int(functionPads_.size()); }
    QMenu* reportMenu() const { return menuMouse_; }
    QAction* toolBarItem() const;   // "工具条(&O)"
    QAction* statusBarItem() const; // "状态条(&S)"
    QAction* settingsButton() const { return settingsButton_; }
    AccountSetView accountSetView() const { return view_; }
    // The navigation screen while it is open.
    FrmMainFace* navigationScreen() const { return nav_; }

    // Names the step that is running, for the failure messages.
    QString StepText;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildFunctionMenus();
    void addPad(const MenuPad& pad);
    void addMenuItem(int padIndex, const QString& caption);
    void buildToolBar();
    void buildStatusBar();
    void restorePosition();
    void storePosition();
    void followNormalBounds();
    void applyView(AccountSetView view);
    void fillWindowList();
    QMdiSubWindow* activeDocument() const;
    void openNavigationScreen();
    // Ends the program with the status, without the question before it ends.
    void endProgram(int status);
    // Closes the shared connection whatever holds remain; the failure text.
    QString forceCloseConnection(bool showErrors);
    // The day's backup of the set just opened, apart, where the program takes it.
    void startDayBackup();

    // DispatcherHost
    bool accountSetOpen() const override;
    bool closeAccountSet() override { return CloseAis(); }
    void reopenAccountSet() override;
    void openConfiguredSet() override;
    bool reloadSettingsStarted() override;
    void showNavigation() override;
    void cascade() override;
    void tileHorizontally() override;
    void tileVertically() override;
    void arrangeIcons() override;
    void toggleToolBar() override;
    void toggleStatusBar() override;
    void exitProgram() override { close(); }

    CommandDispatcher dispatcher_{*this};
    QMdiArea* mdiArea_ = nullptr;
    QToolBar* tbToolBar_ = nullptr;
    QAction* settingsButton_ = nullptr;
    std::vector<QMenu*> pads_;
    std::vector<QMenu*> functionPads_;
    QMenu* menuMouse_ = nullptr;
    QAction* navigation_ = nullptr;
    std::vector<QAction*> windowItems_;
    std::vector<QAction*> windowList_;
    std::vector<QLabel*> panels_;
    AccountSetView view_ = AccountSetView::AtLoad;
    QPointer<FrmMainFace> nav_;
    // The bounds of the normal (restored) window, client area in pixels: what
    // the registry keeps unless the window closes maximised.
    QRect normalBounds_;
    QRect placedTwips_; // the stored bounds the window was placed by
    accountsets::DayBackupRunner* dayBackup_ = nullptr;
};

// The main window, when there is one.
frmMain* mainForm();

} // namespace wy::mainwindow
