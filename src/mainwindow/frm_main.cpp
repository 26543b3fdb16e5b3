/*
 * Runs the program's main window: menus, tool bar, status bar and document area, and the opening
 * and closing of an account set. Commands from the menus, the tool bar and the navigation screen
 * reach subGNs as texts, which it hands to the dispatcher; the report context menu calls its own
 * handlers. load() restores the window's place and then calls OpenAis, which closes the set in
 * use, upgrades and loads the new one, and applies the view that decides which menus show. Report
 * handlers leave their arguments in the session's RepPara array before a report window opens.
 */
#include "mainwindow/frm_main.h"

#include "accountsets/backup_generation.h"
#include "accountsets/own_logins.h"
#include "accountsets/windows/backup_step.h"
#include "accountsets/windows/day_backup_runner.h"

#include "mainwindow/frm_main_face.h"
#include "mainwindow/outini_titles.h"
#include "mainwindow/period_span.h"
#include "mainwindow/report_opening.h"
#include "mainwindow/window_placement.h"
#include "mainwindow/window_tiling.h"
#include "platform/db/connection.h"
#include "platform/db/database_store.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/twips.h"
#include "schema/account_set_upgrade.h"
#include "services/backup_after_login.h"
#include "services/program_info.h"
#include "services/windows/query_exit.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/database_connections.h"
#include "session/registry_values.h"
#include "session/session.h"
#include "session/session_events.h"
#include "session/windows/ais_settings_shown.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"
#include "startup/owner_login.h"
#include "startup/program_folder.h"
#include "startup/windows/owner_login_asked.h"
#include "startup/windows/program_startup_steps.h"
#include "widgets/theme_picture.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

using wy::ui::MsgButtons;
using wy::ui::MsgIcon;

namespace {

constexpr int AccountFileItems = 5; // "帐务数据初始化" to "连接数据库设置"
constexpr int ToolBarItem = 5;
constexpr int StatusBarItem = 6;
// The order here is the order of the panels, and statusPanel finds a panel by its key's position.
// Its callers use the pointer without a test, so a key renamed here must be renamed in those calls
// too. The empty key stands for the first panel, the one that stretches.
const QStringList PanelKeys = {QString(), u"Period"_s, u"POS"_s, u"用户名"_s, u"备份"_s};

// A stored position that is not a number falls back to its default.
int storedTwips(const QString& name, int defaultTwips)
{
    const QString stored = wy::session::RegGetString(name, QString::number(defaultTwips));
    const std::optional<double> number = wy::text::numberFromText(stored);
    // A fraction is cut off: 1000.7 becomes 1000.
    return number ? int(*number) : defaultTwips;
}

} // namespace

frmMain* mainForm()
{
    // qobject_cast gives null for a null pointer and for a window of another class, so the result
    // needs a test wherever either can occur.
    return qobject_cast<frmMain*>(wy::ui::mainWindow());
}

frmMain::frmMain()
{
    // The one main window: every part of the program reaches it through MainForm.
    wy::ui::setMainWindow(this);
    setObjectName(u"frmMain"_s);
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdiArea_);
    // The builders come before the connections below, whose handlers use the tool bar, its menu
    // item and the status panels.
    buildMenus();
    buildToolBar();
    buildStatusBar();
    // Ctrl+F4 closes the active document window, whichever of its controls
    // has the focus. Where a document's own system menu takes the same keys,
    // the shortcut is ambiguous and closes the same window.
    auto* closeDocument = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    const auto closeActive = [this] {
        if (QMdiSubWindow* document = mdiArea_->activeSubWindow())
            document->close();
    };
    connect(closeDocument, &QShortcut::activated, this, closeActive);
    connect(closeDocument, &QShortcut::activatedAmbiguously, this, closeActive);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // The navigation screen shows the tool bar as the window menu says;
        // report windows hide it themselves.
        if (window && qobject_cast<FrmMainFace*>(window->widget()))
            tbToolBar_->setVisible(toolBarItem()->isChecked());
    });
    dayBackup_ = new wy::accountsets::DayBackupRunner(this);
    connect(dayBackup_, &wy::accountsets::DayBackupRunner::statusChanged, this,
            [this](const QString& text) { statusPanel(u"备份"_s)->setText(text); });
    // Told once the login is over, the clerk's work going on after it.
    connect(dayBackup_, &wy::accountsets::DayBackupRunner::newsArrived, this,
            [](const QString& text) { wy::ui::msgBox(text, MsgButtons::OK, MsgIcon::Exclamation, u"自动备份"_s); });
    wy::session::SessionEvents& events = wy::session::events();
    connect(&events, &wy::session::SessionEvents::reportTitlesChanged, this, &frmMain::refreshReportTitles);
    connect(&events, &wy::session::SessionEvents::reopenWanted, this, &frmMain::reopenAccountSet);
    // This changes only the bar's visibility and leaves the check mark alone, so the next
    // activation of the navigation screen puts the bar back to what the window menu says.
    connect(&events, &wy::session::SessionEvents::toolBarWanted, this,
            [this](bool shown) { tbToolBar_->setVisible(shown); });
}

frmMain::~frmMain() = default;

void frmMain::addPad(const MenuPad& pad)
{
    QMenu* menu = menuBar()->addMenu(pad.caption);
    const bool windowPad = pad.caption == windowMenu().caption;
    for (const QString& caption : pad.items) {
        if (caption == MenuSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(caption);
        // The command is kept as the item's data and read at the click, so what is sent does not
        // depend on the text displayed.
        item->setData(caption);
        if (windowPad)
            windowItems_.push_back(item); // without the separator: item 5 of the menu is element 4
        connect(item, &QAction::triggered, this, [this, item] {
            // Qt toggles a check mark before the click arrives; the
            // dispatcher decides the mark itself.
            if (item->isCheckable())
                item->setChecked(!item->isChecked());
            subGNs(item->data().toString());
        });
    }
    pads_.push_back(menu);
}

void frmMain::buildMenus()
{
    // The order of these calls fixes the positions used further down: pads_[0] is the file menu, 1
    // the function menu, 2 base data, 3 tools, 4 the window menu and 5 help. A pad added in
    // between shifts the ones that applyView, addMenuItem and fillWindowList address by number.
    addPad(fileMenu());
    addPad({FunctionMenuCaption, {}});
    addPad({BaseDataMenuCaption, {}});
    addPad(toolsMenu());
    addPad(windowMenu());
    addPad(helpMenu());
    for (int item : {ToolBarItem, StatusBarItem}) {
        windowItems_[item - 1]->setCheckable(true);
        windowItems_[item - 1]->setChecked(true);
    }
    // The list of open windows is rebuilt whenever the menu is about to show, so nothing has to
    // follow windows as they open, close or change their titles.
    connect(pads_[4], &QMenu::aboutToShow, this, &frmMain::fillWindowList);
    navigation_ = menuBar()->addAction(NavigationCommand);
    connect(navigation_, &QAction::triggered, this, [this] { subGNs(NavigationCommand); });

    menuMouse_ = new QMenu(reportContextMenu().caption, this);
    const QStringList mouseItems = reportContextMenu().items;
    // Handlers are chosen by position: the caption at 0 opens the report, the one at 2 goes to its
    // setup, and whatever else is not a separator deletes it. An entry added to reportContextMenu
    // therefore needs a branch of its own here, or it would delete.
    for (const QString& caption : mouseItems) {
        if (caption == MenuSeparator) {
            menuMouse_->addSeparator();
            continue;
        }
        QAction* item = menuMouse_->addAction(caption);
        if (caption == mouseItems[0])
            connect(item, &QAction::triggered, this, &frmMain::mnuMouseOpen_Click);
        else if (caption == mouseItems[2])
            connect(item, &QAction::triggered, this, &frmMain::mnuMouseCreat_Click);
        else
            connect(item, &QAction::triggered, this, &frmMain::mnuMouseDel_Click);
    }

    // These stay hidden until applyView decides on them for the view it is given.
    pads_[1]->menuAction()->setVisible(false);
    pads_[2]->menuAction()->setVisible(false);
    navigation_->setVisible(false);
}

QAction* frmMain::toolBarItem() const
{
    return windowItems_.at(ToolBarItem - 1);
}

QAction* frmMain::statusBarItem() const
{
    return windowItems_.at(StatusBarItem - 1);
}

// Each pad becomes a submenu of the function menu, and functionPads_ keeps the index order of
// functionPads(), which addMenuItem relies on. The submenu must be pushed before its items are
// added, because addMenuItem ignores an index beyond the end of functionPads_.
void frmMain::buildFunctionMenus()
{
    const std::vector<MenuPad>& pads = functionPads();
    for (int i = 0; i < int(pads.size()); ++i) {
        functionPads_.push_back(pads_[1]->addMenu(pads[i].caption));
        for (const QString& caption : pads[i].items)
            addMenuItem(i, caption);
    }
    // The base-data items serve through their own pad on the menu bar.
    functionPads_[0]->menuAction()->setVisible(false);
}

// Position 0 is the base-data pad, whose items go into two menus: its own hidden submenu and the
// pad on the menu bar. Where no function pads were built, as with a UIVersion other than 2.0, the
// call does nothing.
void frmMain::addMenuItem(int padIndex, const QString& caption)
{
    if (padIndex < 0 || padIndex >= int(functionPads_.size()))
        return;
    QMenu* pad = functionPads_[padIndex];
    std::vector<QMenu*> targets = {pad};
    if (padIndex == 0)
        targets.push_back(pads_[2]);
    for (QMenu* menu : targets) {
        // The position counts separators as well, since actions() lists them: after two items and
        // a separator the next item has index 3.
        const int index = int(menu->actions().size());
        if (caption == MenuSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(caption);
        item->setData(caption);
        // The copy on the menu bar passes an empty pad caption to functionItemCommand, the one in
        // the submenu its pad's title. The item's own caption is read from its data at the click,
        // because LoadOUTINI_Menu renames the report items later.
        const QString padCaption = menu == pads_[2] ? QString() : pad->title();
        connect(item, &QAction::triggered, this, [this, item, padCaption, index] {
            subGNs(functionItemCommand(padCaption, index, item->data().toString()));
        });
    }
}

void frmMain::buildToolBar()
{
    tbToolBar_ = addToolBar(u"tbToolBar"_s);
    tbToolBar_->setObjectName(u"tbToolBar"_s);
    tbToolBar_->setMovable(false);
    tbToolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button {
        QString caption, key, tip, icon;
    };
    const Button buttons[] = {
        {u"  设置  "_s, u"系统设置"_s, u"系统设置"_s, u"document-open"_s},
        {u" 关闭 "_s, u"退出系统"_s, u"关闭帐套"_s, u"application-exit"_s},
    };
    for (const Button& b : buttons) {
        QAction* action = tbToolBar_->addAction(QIcon(wy::widgets::themePicture(b.icon, 32)), b.caption);
        action->setToolTip(b.tip);
        action->setData(b.key);
        // The key is what is sent; the captions, with their padding blanks, differ from it.
        connect(action, &QAction::triggered, this, [this, key = b.key] { subGNs(key); });
        // The first button alone is remembered: applyView shows and hides it together with the
        // tools menu, while the closing button stays.
        if (!settingsButton_)
            settingsButton_ = action;
    }
}

void frmMain::buildStatusBar()
{
    for (int i = 0; i < PanelKeys.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(i == 0 ? u"StatusText"_s : PanelKeys[i]);
        panel->setMinimumWidth(i == 0 ? 200 : 120);
        if (i == 0) {
            panel->setText(u"就绪"_s);
            panel->setToolTip(u"就绪"_s);
            statusBar()->addWidget(panel, 1);
        } else {
            statusBar()->addPermanentWidget(panel);
        }
        panels_.push_back(panel);
    }
}

QLabel* frmMain::statusPanel(const QString& key) const
{
    const qsizetype index = PanelKeys.indexOf(key);
    return index < 0 ? nullptr : panels_[index];
}

void frmMain::load()
{
    setWindowTitle(wy::services::AppTitle() + u" V"_s + u"3.01"_s);
    // The normal bounds are set before the window is maximised, so that restoring it later has a
    // place to go back to.
    restorePosition();
    statusPanel(u"POS"_s)->setText(u"工作端:"_s + wy::session::current().posNo);
    // The function pads have to exist before OpenAis, because it calls LoadOUTINI_Menu, which
    // writes the report titles into their items.
    if (wy::services::UIVersion == QLatin1String("2.0"))
        buildFunctionMenus();
    showMaximized();
    // The result is not used: with a blank name or file in the session the window stays up with no
    // set open.
    OpenAis(wy::session::current().aisName, wy::session::current().aisFile);
}

void frmMain::restorePosition()
{
    const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(this);
    const QRect twips(storedTwips(u"MainLeft"_s, 1000), storedTwips(u"MainTop"_s, 1000),
                      storedTwips(u"MainWidth"_s, 6500), storedTwips(u"MainHeight"_s, 6500));
    QList<QRect> workAreas;
    for (const QScreen* screen : QGuiApplication::screens())
        workAreas << screen->availableGeometry();
    // placedTwips_ keeps the values as they were read, while normalBounds_ holds the pixels after
    // keptOnScreen has dealt with them; storePosition later passes placedTwips_ on to
    // twipsToStore.
    placedTwips_ = twips;
    normalBounds_ = keptOnScreen(scale.toPixels(twips), workAreas);
    setGeometry(normalBounds_);
}

void frmMain::followNormalBounds()
{
    // Bounds taken while the window is hidden, minimised, maximised or full screen are not the
    // normal ones, and recording them would lose the place changeEvent restores.
    if (isVisible() && windowState() == Qt::WindowNoState)
        normalBounds_ = geometry();
}

// Restoring down gives the normal bounds back, whether or not the window
// manager remembers them.
void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || windowState() != Qt::WindowNoState)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Coming back from the minimised state alone does not set the geometry; leaving the maximised
    // or full-screen state does.
    if (change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        setGeometry(normalBounds_);
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    followNormalBounds();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    followNormalBounds();
}

void frmMain::storePosition()
{
    // Nothing is written for a minimised window, so the values stored before stay in force.
    if (isMinimized())
        return;
    // A maximised window stores the bounds it has maximised.
    const QRect bounds = isMaximized() ? geometry() : normalBounds_;
    const QRect twips = twipsToStore(bounds, placedTwips_, wy::ui::TwipsScale::of(this));
    wy::session::RegSetString(u"MainLeft"_s, QString::number(twips.x()));
    wy::session::RegSetString(u"MainTop"_s, QString::number(twips.y()));
    wy::session::RegSetString(u"MainWidth"_s, QString::number(twips.width()));
    wy::session::RegSetString(u"MainHeight"_s, QString::number(twips.height()));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // True from QueryExit means the program stays open. The position is stored and the backup
    // stopped only after that, and quit() ends the event loop even if another window is still
    // showing.
    if (wy::services::QueryExit()) {
        event->ignore();
        return;
    }
    storePosition();
    dayBackup_->stop();
    event->accept();
    QCoreApplication::quit();
}

void frmMain::applyView(AccountSetView view)
{
    view_ = view;
    const MenuVisibility visible = menuVisibility(view);
    // actions() lists separators too, so AccountFileItems covers the first five entries of the
    // menu whatever their kind. The entries after them, and the help menu, are not touched by a
    // change of view.
    const QList<QAction*> fileItems = pads_[0]->actions();
    for (int i = 0; i < AccountFileItems && i < fileItems.size(); ++i)
        fileItems[i]->setVisible(visible.accountFileItems);
    pads_[1]->menuAction()->setVisible(visible.functionMenus);
    pads_[2]->menuAction()->setVisible(visible.functionMenus);
    pads_[3]->menuAction()->setVisible(visible.toolsAndWindow);
    pads_[4]->menuAction()->setVisible(visible.toolsAndWindow);
    settingsButton_->setVisible(visible.toolsAndWindow);
    navigation_->setVisible(visible.navigation);
}

QMdiSubWindow* frmMain::activeDocument() const
{
    // currentSubWindow, unlike activeSubWindow, still gives a window when the document area has
    // lost the focus. Hidden sub-windows are passed over, otherwise CloseAis would go on to close
    // windows the user cannot see.
    QMdiSubWindow* current = mdiArea_->currentSubWindow();
    if (current && current->isVisible())
        return current;
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (window->isVisible())
            return window;
    return nullptr;
}

bool frmMain::CloseAis()
{
    while (QMdiSubWindow* window = activeDocument()) {
        // The guarded pointer turns null when the window is deleted, so a new window that happens
        // to get the same address is not mistaken for one that refused to close.
        const QPointer<QMdiSubWindow> remembered(window);
        window->close();
        QCoreApplication::processEvents();
        // A closed window may be deleted by a deferred event, which processEvents does not
        // reliably deliver. Sending those events here lets it be gone before the next look at the
        // documents.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QMdiSubWindow* now = activeDocument();
        if (!now)
            break;
        if (remembered && now == remembered.data())
            return false; // it refused to close
    }
    // A failure here comes after the documents have gone: they stay closed, while the view, the
    // panels and the running backup are left as they were.
    if (!forceCloseConnection(true).isEmpty())
        return false;
    // The set's own backup ends with it: one stopped leaves no generation half made.
    dayBackup_->stop();
    statusPanel(u"备份"_s)->clear();
    applyView(AccountSetView::Closed);
    // The period and the operator belong to the account set just closed.
    statusPanel(u"Period"_s)->clear();
    statusPanel(u"用户名"_s)->clear();
    return true;
}

QString frmMain::forceCloseConnection(bool showErrors)
{
    // The count is overwritten with 1 whatever it was, so the single close call below does not
    // depend on how many holders were counted. An empty text returned means success, which is what
    // CloseAis tests.
    wy::session::current().connRefCount = 1;
    return showErrors ? wy::session::closeAisConnShowing() : wy::session::CloseAisConn();
}

// The arguments are copies, so they keep the caller's values while CloseAis runs, even when they
// come from the session's own fields. A failure after CloseAis has succeeded leaves the window in
// the closed view, with aisName and aisFile already naming the new set.
bool frmMain::OpenAis(QString sDoPrjName0, QString sDoPrjFileName0)
{
    if (!CloseAis())
        return false;
    wy::session::current().aisName = sDoPrjName0;
    wy::session::current().aisFile = sDoPrjFileName0;
    if (sDoPrjName0.trimmed().isEmpty() || sDoPrjFileName0.trimmed().isEmpty())
        return false;
    // A set made by an earlier version gains the columns the program writes,
    // the indexes its lists read in order and views its grouped reports read
    // lean. One that cannot be written now opens as it is, its lists sorting,
    // unless it still lacks a column or another workstation held it past the
    // wait so that its shape could not be read: then it cannot be worked on.
    // It is backed up first, as it stands.
    // On a server whose operators log in as themselves the set's owner upgrades it.
    QString source = wy::session::current().aisSource();
    QString connectionString = wy::session::connectionStringFor(u"ACCESS"_s, source);
    std::optional<wy::accountsets::GenerationOutcome> before;
    // Logins an earlier version installed keep its functions and grants until the owner installs them again.
    bool loginsDue = false;
    (void)wy::accountsets::readOwnLoginsDue(connectionString, loginsDue); // unread: the set opens as it is
    // Either reason alone, a due upgrade or due logins, calls for the owner's source and for a
    // backup. If one of the two is not obtained, the opening ends before the upgrade touches the
    // set.
    if (wy::schema::upgradeDue(source) || loginsDue) {
        const std::optional<QString> owner = wy::startup::ownerSource(source, u"升级帐套"_s);
        if (!owner)
            return false;
        source = *owner;
        connectionString = wy::session::connectionStringFor(u"ACCESS"_s, source);
        before = wy::accountsets::backUpBefore(wy::accountsets::BackupReason::BeforeUpgrade, u"升级"_s,
                                               connectionString, this);
        if (!before)
            return false;
    }
    // This runs even when no upgrade was due. If the owner's source was asked for, source holds it
    // by now.
    wy::schema::UpgradeResult upgraded = wy::schema::upgradeAccountSet(source);
    // Logins are installed only into a usable set. An error there is turned into an unusable
    // result, so the one check below reports both kinds of failure.
    if (upgraded.usable && loginsDue)
        if (const wy::db::DbError error = wy::accountsets::installOwnLoginsAgain(connectionString); error.isError())
            upgraded = {error.description, false};
    if (!upgraded.usable) {
        StepText = u"升级帐套数据库失败，请稍后再打开帐套！"_s;
        wy::ui::criticalMessage(StepText + u"\r\n"_s + upgraded.failure);
        return false;
    }
    // A set of an earlier version held no record of its backups: the one before the upgrade is its first.
    if (before && before->end == wy::accountsets::GenerationOutcome::End::Written && !before->recorded)
        if (const QString failure = wy::accountsets::recordGeneration(connectionString, before->record);
            !failure.isEmpty())
            wy::ui::msgBox(failure, MsgButtons::OK, MsgIcon::Exclamation, u"升级前备份"_s);
    if (!wy::session::LoadAisSet()) {
        StepText = u"调入帐套设置信息失败！"_s;
        wy::ui::criticalMessage(StepText);
        forceCloseConnection(false);
        return false;
    }
    // A copy of the set broken off (a year-end closing killed) is never
    // finished: what it left goes.
    wy::db::databaseStoreOf(wy::session::connectionStringFor(u"ACCESS"_s, wy::session::current().aisSource()))
        ->removeAbandonedCopies();
    setWindowTitle(wy::services::AppTitle() + u" V"_s + wy::services::programLook().appVersion);
    statusPanel(u"用户名"_s)->setText(u"操作员:"_s + wy::session::current().op.name);
    LoadOUTINI_Menu();

    // A set without FInitFlag counts as started. AisState(1) tells the rest of the program the
    // same thing: empty for a started set, Init for one that is not.
    const wy::text::Value initFlag = wy::session::GetAisSet(u"FInitFlag"_s);
    const bool started = initFlag.isNull() || initFlag.asBool();
    QLabel* period = statusPanel(u"Period"_s);
    if (started) {
        wy::session::argArray(u"AisState")[1] = QString();
        period->setText(
            periodPanelText(wy::session::GetAisSet(u"FCurrYear"_s), wy::session::GetAisSet(u"FCurrPeriod"_s)));
    } else {
        wy::session::argArray(u"AisState")[1] = u"Init"_s;
        period->clear();
    }
    applyView(started ? AccountSetView::Started : AccountSetView::NotStarted);
    // A new screen can be made without looking at nav_, because CloseAis has already closed the
    // documents of the previous set.
    openNavigationScreen();
    startDayBackup();
    return true;
}

void frmMain::startDayBackup()
{
    const wy::services::BackupAfterLogin backup = wy::services::backupAfterLogin();
    if (backup == wy::services::BackupAfterLogin::None)
        return;
    const wy::session::Session& s = wy::session::current();
    // On a server whose operators log in as themselves only the set's owner reads all of it: the backup goes as
    // the owner where libpq's own sources give its password, and is the office's otherwise.
    QString source = s.aisSource();
    if (!s.op.serverLogin.isEmpty()) {
        const std::optional<QString> owner = wy::startup::ownerSourceUnasked(source);
        if (!owner) {
            statusPanel(u"备份"_s)->setText(u"自动备份：须以帐套所有者的登录进行，本工作站没有它的密码"_s);
            return;
        }
        source = *owner;
    }
    // The flag at the end is true for ApartAtLowestPriority alone; any other setting but None
    // starts the same run with false.
    dayBackup_->start({wy::session::connectionStringFor(u"ACCESS"_s, source),
                       wy::accountsets::workstationName(s.posNo),
                       s.op.name,
                       wy::startup::programFolder(),
                       s.op.kind == u"A"_s,
                       {}},
                      backup == wy::services::BackupAfterLogin::ApartAtLowestPriority);
}

void frmMain::LoadOUTINI_Menu()
{
    if (!wy::session::openAisConnShowing().isEmpty())
        return;
    std::array<QString, 30>& names = wy::session::current().menuRepNames;
    // Filling first means that a report since deleted falls back to UndefinedReport instead of
    // keeping its former title. The array covers IDs 400 to 429: 405 goes to element 5, and 430 is
    // ignored.
    names.fill(UndefinedReport);
    const TitleReadFailure failure = readReportTitles(MenuReports, [&names](int id, const QString& title) {
        if (id >= 400 && id < 400 + int(names.size()))
            names[id - 400] = title;
    });
    if (!failure.step.isEmpty()) {
        StepText = failure.step;
        wy::ui::criticalMessage(StepText + u"\n\r"_s + failure.description);
        wy::session::closeAisConnShowing();
        return;
    }
    for (QMenu* pad : functionPads_) {
        if (pad->title() != ChargingPad)
            continue;
        const QList<QAction*> items = pad->actions();
        // The pad's actions from FirstReportItem on and the names run in step. names is read
        // without a bounds check, so ReportItemCount must not exceed its 30 elements. Text and
        // data both change, because the click sends the data.
        for (int i = 0; i < ReportItemCount && FirstReportItem + i < items.size(); ++i) {
            items[FirstReportItem + i]->setText(names[i]);
            items[FirstReportItem + i]->setData(names[i]);
        }
    }
    StepText.clear();
    wy::session::closeAisConnShowing();
}

void frmMain::subGNs(const QString& commandText)
{
    dispatcher_.dispatch(commandText);
}

void frmMain::showReportMenu()
{
    menuMouse_->exec(QCursor::pos());
}

void frmMain::showReportMenu(int reportId)
{
    // The ID has to be in slot 2 before the menu opens: exec() holds until the menu closes, and
    // the handler of the entry chosen finds the report there.
    wy::session::argArray(u"RepPara")[2] = QString::number(reportId);
    showReportMenu();
}

void frmMain::mnuMouseOpen_Click()
{
    wy::session::ArgArray& para = wy::session::argArray(u"RepPara");
    // Slot 2 is left alone, as it already names the report; slots 1, 3 and 4 are rewritten so that
    // nothing from an earlier report window carries over.
    para[1] = u"PERIOD"_s;
    para[3] = u"用户"_s;
    para[4] = QString();
    openReportWindow();
}

void frmMain::mnuMouseCreat_Click()
{
    wy::session::ArgArray& para = wy::session::argArray(u"RepPara");
    para[1] = u"SETUP"_s;
    para[3] = QString();
    para[4] = QString();
    openReportWindow();
}

void frmMain::mnuMouseDel_Click()
{
    // Deleting a report is designing it: the designer's own right.
    if (!wy::startup::HasRight(u"SJBB"_s)) {
        wy::ui::msgBox(wy::startup::refusalMessage(u"设计报表"_s), MsgButtons::OK, MsgIcon::Information,
                       wy::services::AppTitle());
        return;
    }
    if (wy::ui::msgBox(u"删除此报表吗？"_s, MsgButtons::YesNo, MsgIcon::Question, wy::services::AppTitle())
        != wy::ui::vbYes)
        return;
    // The ID goes into the statement only as a number.
    bool isNumber = false;
    // Blanks around the number are accepted and anything else ends here without a message: 412
    // between blanks gives 412, 412x is refused. The connection is opened only once this test has
    // passed, so a bad ID leaves nothing to close.
    const int id = wy::session::argArray(u"RepPara").value(2).trimmed().toInt(&isNumber);
    if (!isNumber || !wy::session::openAisConnShowing().isEmpty())
        return;
    const wy::db::DbError error = deleteReportDefinition(wy::session::AisConn(), id);
    wy::session::closeAisConnShowing();
    if (error.isError())
        wy::ui::criticalMessage(u"删除报表失败！"_s + u"\r\n"_s + error.description);
    // The titles are read again even after a failed deletion, so that the menus and the navigation
    // screen follow what the database holds.
    LoadOUTINI_Menu();
    if (nav_) {
        static_cast<void>(nav_->LoadOUTINI_MainFace());
        nav_->DefRefresh();
    }
}

// Report 150 renews the navigation screen, 405 the menu titles and then the screen, and 350
// nothing.
void frmMain::refreshReportTitles(int reportId)
{
    // The navigation screen lists reports 100 to 299, the menus 400 to 499.
    if (reportId >= 100 && reportId <= 299 && nav_) {
        static_cast<void>(nav_->LoadOUTINI_MainFace());
        nav_->DefRefresh();
    } else if (reportId >= 400 && reportId <= 499) {
        LoadOUTINI_Menu();
        if (nav_)
            nav_->DefRefresh();
    }
}

bool frmMain::accountSetOpen() const
{
    // A set counts as open whether or not its accounts have been started; the Closed view does
    // not.
    return view_ == AccountSetView::NotStarted || view_ == AccountSetView::Started;
}

void frmMain::reopenAccountSet()
{
    OpenAis(wy::session::current().aisName, wy::session::current().aisFile);
}

void frmMain::openConfiguredSet()
{
    if (!CloseAis()) {
        wy::ui::msgBox(u"有窗口没有关闭，仍使用已打开的帐套。"_s, MsgButtons::OK, MsgIcon::Information,
                       wy::services::AppTitle());
        return;
    }
    // The old set is already closed at this point, so there is none to fall back on when the
    // configured one is not opened. The exit status tells the two cases apart: 0 for Ended, 1 for
    // Failed.
    switch (wy::startup::reopenConfiguredSet()) {
    case wy::startup::SetOpening::Opened:
        OpenAis(wy::session::current().aisName, wy::session::current().aisFile);
        return;
    // As at a start: a login cancelled, or the set not to be opened, ends the program.
    case wy::startup::SetOpening::Ended: endProgram(0); return;
    case wy::startup::SetOpening::Failed: endProgram(1); return;
    }
}

void frmMain::endProgram(int status)
{
    storePosition();
    // Hiding does not go through closeEvent, so QueryExit is not called on this path, and the
    // position has to be stored here instead.
    hide();
    QCoreApplication::exit(status);
}

bool frmMain::reloadSettingsStarted()
{
    wy::session::LoadAisSet();
    const wy::text::Value initFlag = wy::session::GetAisSet(u"FInitFlag"_s);
    // A null flag gives false here, while OpenAis takes a set without the flag as started.
    return !initFlag.isNull() && initFlag.asBool();
}

void frmMain::showNavigation()
{
    if (nav_) {
        // The screen's parent is its frame in the document area, and it is the frame that has to
        // be activated. No second screen is made while nav_ is set.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(nav_->parentWidget()))
            mdiArea_->setActiveSubWindow(frame);
        nav_->setFocus();
        return;
    }
    openNavigationScreen();
}

void frmMain::openNavigationScreen()
{
    auto* nav = new FrmMainFace;
    nav_ = nav;
    connect(nav, &FrmMainFace::commandSent, this, &frmMain::subGNs);
    connect(nav, &FrmMainFace::reportMenuRequested, this, qOverload<int>(&frmMain::showReportMenu));
    // The pointer is cleared only while it still means this screen, so an older one closing late
    // does not erase its successor. The connections are made before openWindow, so that nothing
    // sent during the opening is lost.
    connect(nav, &FrmMainFace::closing, this, [this, nav] {
        if (nav_ == nav)
            nav_ = nullptr;
    });
    wy::ui::openWindow(nav, wy::ui::ShowAs::Document);
}

void frmMain::cascade()
{
    mdiArea_->cascadeSubWindows();
}

void frmMain::tileHorizontally()
{
    tileDocuments(*mdiArea_, TileDirection::Horizontal);
}

void frmMain::tileVertically()
{
    tileDocuments(*mdiArea_, TileDirection::Vertical);
}

void frmMain::arrangeIcons()
{
    arrangeMinimisedDocuments(*mdiArea_);
}

void frmMain::toggleToolBar()
{
    // The mark is flipped first and the bar follows it. From the menu this works because addPad's
    // handler has undone Qt's own toggle: a checked item is unchecked by Qt, checked again by the
    // handler, then unchecked here, and the bar hides. Without that step the click would change
    // nothing.
    toolBarItem()->setChecked(!toolBarItem()->isChecked());
    tbToolBar_->setVisible(toolBarItem()->isChecked());
}

void frmMain::toggleStatusBar()
{
    statusBarItem()->setChecked(!statusBarItem()->isChecked());
    statusBar()->setVisible(statusBarItem()->isChecked());
}

// The window menu ends with the open document windows; a click activates one.
void frmMain::fillWindowList()
{
    // The menu still holds the entries of its last showing. They are taken out at once, because
    // deleteLater deletes them only when control is back in the event loop, too late for the menu
    // about to show.
    for (QAction* action : windowList_) {
        pads_[4]->removeAction(action);
        action->deleteLater();
    }
    windowList_.clear();
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    if (windows.isEmpty())
        return;
    windowList_.push_back(pads_[4]->addSeparator());
    int number = 1;
    for (QMdiSubWindow* window : windows) {
        // The number is the access key: the second window gets &2 before its title. From the tenth
        // on the key is 1 again, since only the digit right after the ampersand counts.
        QAction* action = pads_[4]->addAction(u"&%1 %2"_s.arg(number++).arg(window->windowTitle()));
        action->setCheckable(true);
        action->setChecked(window == mdiArea_->activeSubWindow());
        // A window can be gone by the time its entry is clicked; the guarded pointer is then null
        // and the click does nothing.
        connect(action, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
            if (target)
                mdiArea_->setActiveSubWindow(target);
        });
        windowList_.push_back(action);
    }
}

} // namespace wy::mainwindow
