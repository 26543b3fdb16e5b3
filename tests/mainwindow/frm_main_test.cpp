/*
 * Drives a real frmMain over account-set files in a temporary folder and checks its menus,
 * captions, status panels, report items, closing, stored bounds and backups. Tests put the account
 * set, registry values and clock in place before openMainWindow(), because loading takes them up.
 * Message boxes are answered in advance: answerMessage() queues a reply, and the fixture's
 * TearDown fails a test that leaves one unused. The session is shared by the whole process, so
 * tests that change it count on SetUp writing its fields afresh.
 */
#include "accountsets/backup_generation.h"
#include "main_window_fixture.h"
#include "mainwindow/frm_main_face.h"
#include "mainwindow/menu_model.h"
#include "platform/db/connection.h"
#include "platform/db/database_store.h"
#include "platform/db/recordset.h"
#include "platform/registry/registry.h"
#include "platform/text/clock.h"
#include "schema/account_set_template.h"
#include "services/backup_after_login.h"
#include "services/program_info.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "support/first_value.h"
#include "support/wait_until.h"
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;
using namespace wy::mainwindow::testing;

namespace {

// A pad is a QMenu, whose own isVisible() is true only while it is popped up. Its menuAction() is
// what shows or hides it in the menu bar.
bool padShown(const frmMain& main, int pad)
{
    return main.menuPad(pad)->menuAction()->isVisible();
}

QStringList visibleItems(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            captions << action->text();
    return captions;
}

// A document window that will not close, as one holding unsaved work.
class StubbornDocument : public QWidget {
protected:
    // Ignoring the event makes QWidget::close() return false. QMdiSubWindow closes its inner
    // widget first and stays open when that refuses, so the refusal reaches the main window.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

using MainWindow = MainWindowTest;

} // namespace

TEST_F(MainWindow, MenusOfAnAccountSetNotYetStarted)
{
    // Passing false writes FInitFlag=0 but leaves the current period at 200702 in the same row, so
    // the empty Period panel below comes from the set's state.
    createAccountSet(false);
    frmMain* main = openMainWindow();

    EXPECT_EQ(main->accountSetView(), AccountSetView::NotStarted);
    EXPECT_FALSE(padShown(*main, 1)) << "功能(&V)";
    EXPECT_FALSE(padShown(*main, 2)) << "基础资料(&D)";
    EXPECT_TRUE(padShown(*main, 3) && padShown(*main, 4));
    EXPECT_TRUE(main->navigationCommand()->isVisible());
    EXPECT_EQ(visibleItems(main->menuPad(0)).size(), 5);
    EXPECT_EQ(main->statusPanel(u"Period"_s)->text(), QString());
    EXPECT_EQ(wy::session::argArray(u"AisState").value(1), u"Init"_s);

    auto* nav = main_->navigationScreen();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->sectionCount(), 1);
    EXPECT_EQ(nav->sectionCaption(0), u"初 始 化"_s);
}

TEST_F(MainWindow, MenusPeriodAndCaptionOfAStartedAccountSet)
{
    createAccountSet();
    wy::services::programLook().appVersion = u"5.0"_s;
    frmMain* main = openMainWindow();

    EXPECT_EQ(main->accountSetView(), AccountSetView::Started);
    EXPECT_TRUE(padShown(*main, 1) && padShown(*main, 2));
    EXPECT_TRUE(main->windowTitle().startsWith(u"物业管理系统 V5.0"_s));
    EXPECT_EQ(main->statusPanel(u"Period"_s)->text(), u"期间:2007年02期"_s);
    EXPECT_EQ(main->statusPanel(u"POS"_s)->text(), u"工作端:01"_s);
    EXPECT_EQ(main->statusPanel(u"用户名"_s)->text(), u"操作员:ADMIN"_s);
    EXPECT_EQ(main->statusPanel(QString())->text(), u"就绪"_s);
    EXPECT_EQ(wy::session::argArray(u"AisState").value(1), QString());

    // The base-data items serve through their own pad; the function pad of
    // the same name stays hidden.
    EXPECT_FALSE(main->functionPad(0)->menuAction()->isVisible());
    EXPECT_EQ(visibleItems(main->menuPad(2)),
              (QStringList{u"区域设置"_s, u"楼座设置"_s, u"用户类型及单价设置"_s, u"打印样式定义"_s, u"收费项目"_s}));
    auto* nav = main_->navigationScreen();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->sectionCaption(nav->currentSection()), u"收费管理"_s);
}

TEST_F(MainWindow, ReportItemsAreNamedFromTheDefinitions)
{
    // Item i takes its name from the 方案 row with ID 400 + i. Here 401 has no row and 403 only a 表
    // row, so both read 未定义; 402 has a 方案 row whose Example is NULL, which gives an empty caption
    // instead.
    createAccountSet(true,
                     {
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '方案', '收费月报')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (402, '方案', NULL)"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (403, '表', '交费')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (429, '方案', '末张')"_s,
                     });
    windows_.add(u"FrmReport"_s, {u"RepPara"_s, 1});
    frmMain* main = openMainWindow();

    const QList<QAction*> items = main->functionPad(2)->actions();
    QStringList reports;
    for (int i = 0; i < ReportItemCount; ++i)
        reports << items[FirstReportItem + i]->text();
    EXPECT_EQ(reports, (QStringList{u"收费月报"_s, u"未定义"_s, QString(), u"未定义"_s}));
    // The names kept in the session reach beyond the menu's items: ID 429 lands at index 429 - 400
    // = 29.
    EXPECT_EQ(wy::session::current().menuRepNames[29], u"末张"_s);

    items[FirstReportItem + 2]->trigger(); // an unnamed report still sends its word
    const auto& opened = windows_.openings(u"FrmReport"_s);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments.at(0), u"CONDITION"_s);
    EXPECT_EQ(opened[0].arguments.at(1), u"402"_s);
    EXPECT_TRUE(opened[0].document);
}

TEST_F(MainWindow, DeletingAReportRemovesAllItsRowsAndRenamesItsItem)
{
    createAccountSet(true,
                     {
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '方案', '欠费表')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '打印', 'X=1')"_s,
                     });
    frmMain* main = openMainWindow();
    ASSERT_EQ(main->functionPad(2)->actions()[FirstReportItem + 1]->text(), u"欠费表"_s);

    // mnuMouseDel_Click() takes no parameter; it finds the report to delete in slot 2 of RepPara.
    wy::session::argArray(u"RepPara")[2] = u"401"_s;
    // A right naming report 401 is not enough: the click ends in the refusal message, which the
    // vbOK queued here answers.
    wy::session::current().op.rights = u"RP401=T"_s;
    dialogs_.answerMessage(wy::ui::vbOK);
    main->mnuMouseDel_Click(); // deleting a report needs the right to design reports
    EXPECT_EQ(dialogs_.messages().back().text, u"您无“设计报表”权限！"_s);
    EXPECT_EQ(main->functionPad(2)->actions()[FirstReportItem + 1]->text(), u"欠费表"_s);

    wy::session::current().op.rights = u"SJBB=T"_s;
    dialogs_.answerMessage(wy::ui::vbNo);
    main->mnuMouseDel_Click();
    EXPECT_EQ(main->functionPad(2)->actions()[FirstReportItem + 1]->text(), u"欠费表"_s);

    dialogs_.answerMessage(wy::ui::vbYes);
    main->mnuMouseDel_Click();
    EXPECT_EQ(main->functionPad(2)->actions()[FirstReportItem + 1]->text(), u"未定义"_s);
    EXPECT_EQ(dialogs_.messages().back().text, u"删除此报表吗？"_s);

    // The caption reads 未定义 once the 方案 row is gone, so only the table can show that the 打印 row of
    // ID 401 went with it. OpenAisConn() returns an error text, empty on success.
    ASSERT_TRUE(wy::session::OpenAisConn().isEmpty());
    wy::db::Recordset rest;
    ASSERT_FALSE(rest.open(u"SELECT * FROM OUTINI WHERE ID = 401", wy::session::AisConn()).isError());
    EXPECT_TRUE(rest.eof());
    rest.close();
    wy::session::CloseAisConn();
}

TEST_F(MainWindow, ADocumentWindowThatRefusesToCloseKeepsTheAccountSetOpen)
{
    createAccountSet();
    frmMain* main = openMainWindow();
    QMdiSubWindow* stubborn = main->documentArea()->addSubWindow(new StubbornDocument);
    stubborn->show();
    main->documentArea()->setActiveSubWindow(stubborn);

    EXPECT_FALSE(main->CloseAis());
    EXPECT_EQ(main->accountSetView(), AccountSetView::Started) << "menus untouched";
    EXPECT_TRUE(padShown(*main, 1));
    // Opening, even of the same set, is refused while the current one cannot be closed, and the
    // panel must still show its period.
    EXPECT_FALSE(main->OpenAis(wy::session::current().aisName, wy::session::current().aisFile));
    EXPECT_EQ(main->statusPanel(u"Period"_s)->text(), u"期间:2007年02期"_s);

    // Destruction does not ask the document's closeEvent(), so it cannot refuse, and the next
    // CloseAis() goes through.
    delete stubborn;
    EXPECT_TRUE(main->CloseAis());
    EXPECT_EQ(main_->navigationScreen(), nullptr) << "the navigation screen closed with the rest";
    EXPECT_FALSE(wy::session::AisConn().isOpen());
}

// A restore closes the account set: nothing may reach its settings any more,
// not even the navigation screen.
TEST_F(MainWindow, AfterClosingNoAccountSetCommandIsOffered)
{
    createAccountSet();
    frmMain* main = openMainWindow();
    ASSERT_TRUE(main->CloseAis());

    EXPECT_EQ(main->accountSetView(), AccountSetView::Closed);
    EXPECT_FALSE(padShown(*main, 1) || padShown(*main, 2) || padShown(*main, 3) || padShown(*main, 4));
    EXPECT_FALSE(main->navigationCommand()->isVisible());
    EXPECT_FALSE(main->settingsButton()->isVisible());
    EXPECT_EQ(visibleItems(main->menuPad(0)), QStringList{u"退出系统(&X)"_s});
    EXPECT_TRUE(main->menuPad(5)->menuAction()->isVisible());
    EXPECT_EQ(main->statusPanel(u"Period"_s)->text(), QString());
    EXPECT_EQ(main->statusPanel(u"用户名"_s)->text(), QString());
    // The workstation number comes from the session's posNo, not from the account set, so it
    // survives the closing.
    EXPECT_EQ(main->statusPanel(u"POS"_s)->text(), u"工作端:01"_s);

    dialogs_.answerMessage(wy::ui::vbOK);
    // subGNs() picks a command by its caption, so it can be called although the menu command is
    // hidden. With no set open it must show a message, answered by the vbOK above.
    main->subGNs(u"业务导航"_s);
    EXPECT_EQ(main_->navigationScreen(), nullptr);
    EXPECT_EQ(dialogs_.messages().back().text, u"没有打开的帐套，不能打开业务导航。"_s);
}

TEST_F(MainWindow, OpeningTheSetRemovesTheCopyABrokenOffClosingLeft)
{
    createAccountSet();
    const QString partial = path(u"WY_2006.ZQ-copying"_s);
    // The copy is asserted to have succeeded; otherwise the last check would pass merely because
    // the file never existed.
    ASSERT_FALSE(wy::db::databaseStoreAt(path(wy::session::current().aisFile))->copyTo(partial).isError());
    openMainWindow();
    EXPECT_FALSE(QFileInfo::exists(partial));
}

// A set made by an earlier version of the program is backed up as it stands,
// then gains the indexes its lists read in order and the record of its
// backups, whose first is that one, when the main window opens it.
TEST_F(MainWindow, OpeningASetMadeEarlierBringsItUpToTheTemplate)
{
    createAccountSet();
    const QString file = path(wy::session::current().aisFile);
    wy::db::Connection native(wy::db::nativeSqlite());
    ASSERT_FALSE(native.openFile(file).isError());
    ASSERT_FALSE(native.execute(u"DROP INDEX IC交费_期间用户编号顺序").isError());
    ASSERT_FALSE(native.execute(u"DROP TABLE MM备份记录").isError());
    ASSERT_FALSE(native.execute(u"DROP TABLE MM备份设置").isError());
    // The lower user_version marks the set as older than the template, to go with the index and
    // the two tables removed above.
    ASSERT_FALSE(native.execute(u"PRAGMA user_version = 1").isError());

    openMainWindow();
    const QStringList kept = QDir(path(u"备份"_s)).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The table was dropped above and is back only through the upgrade, yet its first row names
    // the copy taken before the upgrade began.
    EXPECT_EQ(wy::test::firstValue(native, u"SELECT FFile || ' ' || FReason || ' ' || FState FROM MM备份记录"_s),
              kept[0] + u" 升级前 已检查"_s);
    EXPECT_EQ(wy::test::firstValue(native,
                                   u"SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                   "AND name = 'IC交费_期间用户编号顺序'"_s),
              u"1"_s);
    EXPECT_EQ(wy::test::firstValue(native, u"PRAGMA user_version"_s),
              QString::number(wy::schema::kTemplateSchemaVersion));
}

TEST_F(MainWindow, BlankNamesCloseTheAccountSetWithoutAMessage)
{
    createAccountSet();
    frmMain* main = openMainWindow();
    // Three spaces count as no name. The result is false as for a refused closing, but here the
    // old set has been closed, so the return value alone does not tell the state.
    EXPECT_FALSE(main->OpenAis(u"   "_s, wy::session::current().aisFile));
    EXPECT_EQ(main->accountSetView(), AccountSetView::Closed);
    EXPECT_TRUE(dialogs_.shown().empty());
}

TEST_F(MainWindow, NavigationCommandFocusesTheOneScreenOrOpensANewOne)
{
    createAccountSet();
    frmMain* main = openMainWindow();
    QWidget* first = main_->navigationScreen();
    ASSERT_NE(first, nullptr);
    main->subGNs(u"业务导航"_s);
    EXPECT_EQ(main_->navigationScreen(), first);
    EXPECT_EQ(main->documentArea()->subWindowList().size(), 1);

    static_cast<FrmMainFace*>(first)->ShowSection(5); // "关    闭"
    // The closed screen is deleted through a posted DeferredDelete event, which processEvents()
    // called from here does not deliver, so it is sent by hand. From then on first dangles.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main_->navigationScreen(), nullptr);
    main->subGNs(u"业务导航"_s);
    auto* fresh = main_->navigationScreen();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->sectionCaption(fresh->currentSection()), u"收费管理"_s);
}

TEST_F(MainWindow, ToolBarAndStatusBarFollowTheirCheckMarks)
{
    createAccountSet();
    frmMain* main = openMainWindow();
    main->toolBarItem()->trigger();
    EXPECT_FALSE(main->toolBarItem()->isChecked());
    EXPECT_FALSE(main->toolBar()->isVisible());
    main->subGNs(u"工具条(&O)"_s);
    EXPECT_TRUE(main->toolBarItem()->isChecked());
    EXPECT_TRUE(main->toolBar()->isVisible());
    main->statusBarItem()->trigger();
    EXPECT_FALSE(main->statusBarItem()->isChecked());
    EXPECT_FALSE(main->statusBar()->isVisible());
}

TEST_F(MainWindow, ClosingAsksFirstAndKeepsThePosition)
{
    createAccountSet();
    wy::registry::setString(u"Software\\Veltrasys\\WY3.01"_s, u"MainLeft"_s, u"abc"_s);
    frmMain* main = openMainWindow();
    EXPECT_TRUE(main->isVisible()) << "a damaged position falls back to the defaults";

    dialogs_.answerMessage(wy::ui::vbNo);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(dialogs_.messages().back().text, u"是否确认退出本系统？"_s);

    dialogs_.answerMessage(wy::ui::vbYes);
    EXPECT_TRUE(main->close());
    bool isNumber = false;
    // The default passed is empty, so toInt() would fail on a missing value just as on abc.
    // Success shows that closing wrote a number over it.
    wy::registry::getString(u"Software\\Veltrasys\\WY3.01"_s, u"MainLeft"_s, {}).toInt(&isNumber);
    EXPECT_TRUE(isNumber);
    EXPECT_FALSE(wy::registry::getString(u"Software\\Veltrasys\\WY3.01"_s, u"MainWidth"_s, {}).isEmpty());
}

namespace {

QStringList storedPosition()
{
    QStringList values;
    for (const char* name : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
        values << wy::registry::getString(u"Software\\Veltrasys\\WY3.01"_s, QString::fromLatin1(name), {});
    return values;
}

} // namespace

// The window opens maximised. Restored down it has the stored bounds, and
// closed so it stores them as they came, start after start, though whole
// pixels cannot hold them; closed maximised it stores the maximised bounds.
TEST_F(MainWindow, ClosingStoresTheBoundsOfTheWindowAsItIs)
{
    createAccountSet();
    // Stored values are fifteenths of a pixel: 1000 / 15 = 66.7 and 6500 / 15 = 433.3 round to the
    // rectangle 67, 67, 433, 433 below. Writing back 67 * 15 = 1005 would not match, so an
    // untouched window has to keep the values it was given.
    const QStringList stored = {u"1000"_s, u"1000"_s, u"6500"_s, u"6500"_s};
    const char* names[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
    for (int i = 0; i < 4; ++i)
        wy::registry::setString(u"Software\\Veltrasys\\WY3.01"_s, QString::fromLatin1(names[i]), stored[i]);
    for (int start = 0; start < 10; ++start) {
        frmMain* main = openMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 60000));
        EXPECT_TRUE(main->isMaximized());
        main->showNormal();
        EXPECT_EQ(main->geometry(), QRect(67, 67, 433, 433));
        dialogs_.answerMessage(wy::ui::vbYes);
        ASSERT_TRUE(main->close());
        // openMainWindow() overwrites main_ without deleting the window before it, so each pass
        // deletes its own and leaves no dangling pointer for TearDown.
        delete main;
        main_ = nullptr;
        EXPECT_EQ(storedPosition(), stored) << "after start " << start + 1;
    }

    frmMain* main = openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 60000));
    ASSERT_TRUE(main->isMaximized());
    const QRect maximised = main->geometry();
    // Were the maximised bounds equal to the normal ones, the last check could not tell which had
    // been stored.
    ASSERT_NE(maximised, QRect(67, 67, 433, 433));
    dialogs_.answerMessage(wy::ui::vbYes);
    ASSERT_TRUE(main->close());
    EXPECT_EQ(storedPosition(),
              QStringList({QString::number(maximised.x() * 15), QString::number(maximised.y() * 15),
                           QString::number(maximised.width() * 15), QString::number(maximised.height() * 15)}));
}

// A position left from a screen that is gone is brought back onto one.
TEST_F(MainWindow, AStoredPositionOffEveryScreenComesBack)
{
    createAccountSet();
    // -90000 / 15 puts the left edge at -6000 pixels. The window opens maximised, so the check
    // below uses normalGeometry(), the bounds it has when restored.
    wy::registry::setString(u"Software\\Veltrasys\\WY3.01"_s, u"MainLeft"_s, u"-90000"_s);
    frmMain* main = openMainWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(main->normalGeometry())) << "normal bounds " << main->normalGeometry().x();
    dialogs_.answerMessage(wy::ui::vbYes);
    ASSERT_TRUE(main->close());
}

namespace {

// The status line's panel of the set's backups as it reads once the events waiting are handled.
QString backupPanelOnceSaid(const frmMain& main, const QString& expected)
{
    QLabel* panel = main.statusPanel(u"备份"_s);
    // The wait runs the event loop itself, because the panel changes through events. Its result is
    // not looked at: the caller compares the returned text, so a timeout shows what the panel
    // said.
    wy::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return panel->text() == expected;
    });
    return panel->text();
}

} // namespace

// The day's first opening of the set backs it up apart: the window is usable
// at once, its status line says the backup is being written (here while
// another workstation holds the set's backups, then its own), then names it;
// closing the set stops it and clears the line, and opening it again that
// day only names the backup.
TEST_F(MainWindow, TheDaysFirstOpeningBacksTheSetUpApartAndTheStatusLineSaysSo)
{
    wy::services::setBackupAfterLogin(wy::services::BackupAfterLogin::Apart);
    // The fixed clock decides the expected names: 09:15:30 on this day with period 200702 gives
    // WY_20070214-091530_200702.bk, and the panel shows the time without seconds.
    wy::text::Clock::setFixed(QDateTime(QDate(2007, 2, 14), QTime(9, 15, 30)));
    createAccountSet();
    const QString set = path(wy::session::current().aisFile);
    // The error and the flag are checked separately, because a call without error need not have
    // gained the claim. Holding other keeps the window's backup waiting, so its first panel text
    // can be seen; reset() lets it go on.
    bool claimed = false;
    std::unique_ptr<wy::db::WorkClaim> other;
    ASSERT_FALSE(
        wy::db::databaseStoreAt(set)->claimWork(wy::accountsets::generationsClaim(), claimed, other).isError());
    ASSERT_TRUE(claimed);
    openMainWindow();
    EXPECT_EQ(main_->accountSetView(), AccountSetView::Started) << "usable at once";
    EXPECT_EQ(backupPanelOnceSaid(*main_, u"正在自动备份…"_s), u"正在自动备份…"_s);
    other.reset();
    EXPECT_EQ(backupPanelOnceSaid(*main_, u"上次备份：2007-02-14 09:15"_s), u"上次备份：2007-02-14 09:15"_s);
    EXPECT_TRUE(QFileInfo::exists(path(u"备份/WY_20070214-091530_200702.bk"_s)));

    ASSERT_TRUE(main_->CloseAis());
    // Read without running any events, so CloseAis() itself has to clear the panel.
    EXPECT_EQ(main_->statusPanel(u"备份"_s)->text(), QString());
    // Later on the same day: a second backup would put 14:00 in the panel and add a file, so 09:15
    // and a single file show that none was made.
    wy::text::Clock::setFixed(QDateTime(QDate(2007, 2, 14), QTime(14, 0)));
    ASSERT_TRUE(main_->OpenAis(wy::session::current().aisName, wy::session::current().aisFile));
    EXPECT_EQ(backupPanelOnceSaid(*main_, u"上次备份：2007-02-14 09:15"_s), u"上次备份：2007-02-14 09:15"_s);
    EXPECT_EQ(QDir(path(u"备份"_s)).entryList(QDir::Files).size(), 1);
}
