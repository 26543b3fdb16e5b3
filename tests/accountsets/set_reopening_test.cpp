// The clerk goes on working on the right set without a restart: a restore refused leaves the main window with
// its set, menus and status line as they were; a restore done opens the restored set as a start does, through
// the login; a connection saved and opened now opens the new set the same way.
#include "accountsets/login_hint.h"
#include "accountsets/windows/dlg_db_man.h"

#include "accountsets/connection_settings.h"
#include "db_tool_fixture.h"
#include "mainwindow/frm_main.h"
#include "platform/registry/registry.h"
#include "platform/ui/when_modal.h"
#include "platform/ui/window_registry.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "startup/windows/frm_login.h"
#include "support/answered_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// The login, once shown, answered as the administrator with the empty password.
void logInAsAdministrator()
{
    whenModalShown<startup::frmLogin>([](startup::frmLogin* login) {
        login->txtField(0)->setText(u"admin"_s);
        login->cmd(0)->click();
    });
}

// What the main window shows of its set: the menu pads, the file menu's items and the status line's panels.
QStringList shown(const mainwindow::frmMain& main)
{
    QStringList seen;
    for (int pad = 0; pad < 6; ++pad)
        seen << (main.menuPad(pad)->menuAction()->isVisible() ? main.menuPad(pad)->title() : u"-"_s);
    for (const QAction* item : main.menuPad(0)->actions())
        if (item->isVisible() && !item->isSeparator())
            seen << item->text();
    for (const char* panel : {"", "Period", "POS", "用户名"})
        seen << main.statusPanel(QString::fromUtf8(panel))->text();
    seen << (main.navigationScreen() ? u"导航"_s : u"-"_s);
    return seen;
}

class SetReopening : public wy::test::AnsweredDialogs<testing::DbToolTest> {
protected:
    void SetUp() override
    {
        DbToolTest::SetUp();
        registry::setStorageFile(path(u"registry.ini"_s));
        registerDbToolWindow();
        makeAccountSet(u"WY.ZQ"_s, 1, false);
        execute(u"UPDATE MMPosSet SET FSQL_Database='WY.ZQ', FDataPath=''");
        session::Session& s = session::current();
        s.dataPath = programFolder.path();
        s.aisFile = u"WY.ZQ"_s;
        s.aisName = u"物业管理帐务"_s;
        s.posNo = u"01"_s;
        s.op.name = u"0001"_s; // an operator of the set as it was, before any new login
        s.op.rights = u"ALL=T"_s;
        main = new mainwindow::frmMain;
        main->load();
        before = shown(*main);
        viewBefore = main->accountSetView();
    }
    void TearDown() override
    {
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session::resetAisConn();
        ui::unregisterWindow(u"dlgDBMan"_s);
        registry::setStorageFile(QString());
        AnsweredDialogs::TearDown();
    }
    QString marker(const QString& set) const { return valueIn(set, u"SELECT FAisNo FROM MMAisSet"_s); }

    mainwindow::frmMain* main = nullptr;
    QStringList before;
    mainwindow::AccountSetView viewBefore = mainwindow::AccountSetView::Closed;
};

TEST_F(SetReopening, ARestoreRefusedLeavesTheSetOpenAsItWas)
{
    ASSERT_TRUE(before.contains(u"操作员:0001"_s)) << before.join(u'|').toStdString();
    dialogs.answerMessage(ui::vbYes); // close the windows for the restore
    dialogs.answerMessage(ui::vbOK);  // no backup file named
    whenModalShown<dlgDBMan>([](dlgDBMan* tool) {
        tool->backupBox()->clear();
        tool->cmd(0)->click(); // 开始恢复
        tool->cmd(1)->click(); // 退出
    });
    main->subGNs(u"恢    复"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"恢复备份目标文件未指定！"_s);
    EXPECT_EQ(shown(*main), before);
    EXPECT_EQ(session::current().op.name, u"0001"_s) << "no login: the set goes on";
    EXPECT_EQ(session::current().aisFile, u"WY.ZQ"_s);
}

TEST_F(SetReopening, ARestoreDoneOpensTheRestoredSetThroughTheLogin)
{
    const QString backup = path(u"wy.bk"_s);
    dialogs.answerMessage(ui::vbOK); // backed up
    whenModalShown<dlgDBMan>([&backup](dlgDBMan* tool) {
        tool->backupBox()->setPlainText(backup);
        tool->cmd(0)->click(); // 开始备份
        tool->cmd(1)->click(); // 退出
    });
    main->subGNs(u"备    份"_s);
    ASSERT_TRUE(QFile::exists(backup)) << dialogs.messages().back().text.toStdString();
    {
        db::Connection set;
        ASSERT_FALSE(set.openFile(path(u"WY.ZQ"_s)).isError());
        ASSERT_FALSE(set.execute(u"UPDATE MMAisSet SET FAisNo = 5").isError());
    }

    dialogs.answerMessage(ui::vbYes); // close the windows for the restore
    dialogs.answerMessage(ui::vbYes); // replace the set's file
    dialogs.answerMessage(ui::vbOK);  // restored
    whenModalShown<dlgDBMan>([&backup](dlgDBMan* tool) {
        tool->backupBox()->setPlainText(backup);
        logInAsAdministrator();
        tool->cmd(0)->click(); // 开始恢复: the tool closes, and the login follows
    });
    main->subGNs(u"恢    复"_s);
    EXPECT_TRUE(dialogs.messages().back().text.endsWith(u"现在重新打开恢复后的帐套，请重新登录。"_s))
        << dialogs.messages().back().text.toStdString();
    EXPECT_EQ(marker(u"WY.ZQ"_s), u"1"_s);
    EXPECT_EQ(session::current().op.name, u"ADMIN"_s) << "logged in again";
    QStringList after = before;
    after.replaceInStrings(u"操作员:0001"_s, u"操作员:ADMIN"_s);
    EXPECT_EQ(shown(*main), after);
}

TEST_F(SetReopening, AConnectionSavedAndOpenedNowOpensTheNewSetThroughTheLogin)
{
    makeAccountSet(u"NEW.ZQ"_s, 2, false);
    dialogs.answerMessage(ui::vbYes); // saved: open it now
    whenModalShown<dlgDBMan>([this](dlgDBMan* tool) {
        tool->folderBox()->setPlainText(programFolder.path());
        tool->nameBox()->setText(u"NEW.ZQ"_s);
        logInAsAdministrator();
        tool->cmd(0)->click(); // 保存连接
    });
    main->subGNs(u"连接数据库设置"_s);
    EXPECT_EQ(dialogs.messages().back().text, openSavedSetQuestion(true) + u"\r\n"_s + loginHint(SetLogin::SetsOwn));
    EXPECT_EQ(session::current().aisFile, u"NEW.ZQ"_s);
    EXPECT_EQ(session::current().op.name, u"ADMIN"_s);
    EXPECT_EQ(main->accountSetView(), viewBefore);
    EXPECT_EQ(marker(u"NEW.ZQ"_s), u"2"_s);
    QStringList after = before;
    after.replaceInStrings(u"操作员:0001"_s, u"操作员:ADMIN"_s);
    EXPECT_EQ(shown(*main), after) << "the menus and status line of a set open";
}

} // namespace
} // namespace wy::accountsets
