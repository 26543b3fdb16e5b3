/*
 * Drives the database tool window through its three pages, connection settings, backup and
 * restore, and checks the texts it shows, the workstation settings it saves and the sets it
 * writes. A test puts a mode word in slot 1 of the session's DBManPara array, queues the answers
 * to the dialogs it expects, then presses the window's own buttons. The same slot carries the
 * outcome back: ERROR, OK, OPEN or nothing. Answers are queued before the click that needs them,
 * in the order the dialogs come up. The tests on engines run once with the set in a file and once
 * with it on a server.
 */
#include "accountsets/windows/dlg_db_man.h"

#include "accountsets/backup_generation.h"
#include "accountsets/login_hint.h"

#include "db_tool_fixture.h"
#include "file_bytes.h"
#include "forged_backup.h"
#include "platform/db/connection_string.h"
#include "platform/db/server_databases.h"
#include "platform/text/clock.h"
#include "services/text_helpers.h"
#include "services/work_points.h"
#include "session/session.h"
#include "support/answered_dialogs.h"
#include "support/engine_account_set.h"
#include "support/first_value.h"
#include "support/written_test_plant.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// Base of the window tests: holds one tool at a time, opens it in a given mode and reads its
// visible buttons. The fixture beneath supplies the settings table and the scripted dialog
// answers.
class DbToolWindow : public wy::test::AnsweredDialogs<testing::DbToolTest> {
protected:
    void SetUp() override
    {
        // The base comes first; the full rights are then set on the session so that a load is not
        // refused for want of permission. A test about rights overwrites them after this.
        DbToolTest::SetUp();
        wy::session::current().op.rights = u"ALL=T"_s;
    }
    // Loads the tool as its openers do; shown only when the load succeeded.
    void open(const QString& modeWord)
    {
        // The mode must be in the slot before load runs, because the tool is told its page through
        // the session and not through an argument. Whatever an earlier run left in the slot is
        // overwritten here.
        wy::session::argArray(u"DBManPara")[1] = modeWord;
        // Assigning destroys the tool of an earlier open, so a loop over modes starts each round
        // with a new window.
        window = std::make_unique<dlgDBMan>();
        window->load();
        // A load that failed has put ERROR in the slot. The window then stays hidden, and the
        // caller reads the slot to tell the two endings apart.
        if (wy::session::argArray(u"DBManPara").value(1) == QLatin1String("ERROR"))
            return;
        window->show();
        // A fatal failure here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 60000));
    }
    // Reads the captions in button order, skipping hidden buttons. Qt counts a child as visible
    // only while its window is shown, so this gives an empty list before open.
    QStringList visibleCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < 3; ++i) {
            if (window->cmd(i)->isVisible())
                captions << window->cmd(i)->text();
        }
        return captions;
    }

    // Null until open is called. It outlives the closing of the window, so a test can still ask
    // whether it is visible or read its labels.
    std::unique_ptr<dlgDBMan> window;
};

// Two of the mode words carry spaces, before and after or only after, so the load has to recognise
// a padded word.
TEST_F(DbToolWindow, EachModeShowsItsPanelButtonsAndHelp)
{
    // settingsPanel decides which boxes are expected: true means the name and folder boxes without
    // the backup box, false the reverse. lab6 is left empty for the settings page because it is
    // not compared there.
    struct Case {
        QString word, title;
        QStringList captions;
        bool settingsPanel;
        QString lab6, helpStart;
    } cases[] = {
        {u" 连接数据库设置 "_s,
         u"连接数据库设置："_s,
         {u"保存连接"_s, u"测试连接"_s, u"退出"_s},
         true,
         QString(),
         u"1、［数据库所在目录］"_s},
        {u"备份"_s,
         u"帐务数据库备份："_s,
         {u"开始备份"_s, u"退出"_s},
         false,
         u"指定备份目标文件："_s,
         u"1、备份文件由本工作站写入"_s},
        {u"恢复 "_s,
         u"帐务数据库恢复："_s,
         {u"开始恢复"_s, u"退出"_s},
         false,
         u"指定要恢复的备份文件："_s,
         u"1、备份文件由本工作站读取"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        open(c.word);
        // A load that succeeds reports no result yet, even though a mode word was handed in.
        EXPECT_EQ(window->resultSlot(), QString());
        EXPECT_EQ(window->windowTitle(), u"数据库工具"_s);
        EXPECT_EQ(window->labBT()->text(), c.title);
        EXPECT_EQ(visibleCaptions(), c.captions);
        EXPECT_EQ(window->nameBox()->isVisible(), c.settingsPanel);
        EXPECT_EQ(window->folderBox()->isVisible(), c.settingsPanel);
        EXPECT_EQ(window->backupBox()->isVisible(), !c.settingsPanel);
        EXPECT_TRUE(window->cmdBrowse()->isVisible());
        if (!c.settingsPanel) {
            EXPECT_EQ(window->lab6()->text(), c.lab6);
        }
        EXPECT_TRUE(window->labHelp()->text().startsWith(c.helpStart));
        EXPECT_FALSE(window->statePanel()->isVisible());
    }
}

// Both failures are reported by a message and by ERROR in the slot. The rights are checked with
// the settings table still filled, so each load has one reason to fail.
TEST_F(DbToolWindow, LoadFailuresReturnError)
{
    // Rights that name BF alone do not cover a restore.
    wy::session::current().op.rights = u"BF=T"_s;
    dialogs.answerMessage(ui::vbOK);
    open(u"恢复"_s);
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), u"ERROR"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"您无“帐套数据恢复”权限！"_s);

    // Full rights again, so that the second load gets past the permission check and reaches the
    // emptied settings table.
    wy::session::current().op.rights = u"ALL=T"_s;
    execute(u"DELETE FROM MMPosSet");
    dialogs.answerMessage(ui::vbOK);
    open(u"连接数据库设置"_s);
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), u"ERROR"_s);
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(u"读取工作端设置表失败。\r\n"_s));
    EXPECT_EQ(dialogs.messages().back().icon, ui::MsgIcon::Critical);
}

TEST_F(DbToolWindow, SaveWritesTheFolderAndNameAsTyped)
{
    // The folder is planted with a trailing slash and the password with a value, so that the test
    // can see the slash dropped on display and the password emptied by a save.
    execute(u"UPDATE MMPosSet SET FDataPath='/old/', FSQL_Password='secret'");
    open(u"连接数据库设置"_s);
    EXPECT_EQ(window->folderBox()->toPlainText(), u"/old"_s);

    // An empty name stops the save before anything is written: the stored folder still has the
    // slash that the box no longer shows.
    window->nameBox()->clear();
    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, u"帐务数据库名称没有指定！"_s);
    EXPECT_EQ(posSet(u"FDataPath"_s), u"/old/"_s);

    // Blanks, the line break and the trailing backslash are taken off, leaving /data/o'hara. The
    // apostrophes in both values must reach the table unchanged, which fails if they are put into
    // SQL unquoted.
    window->folderBox()->setPlainText(u" /data/o'hara\r\n\\ "_s);
    window->nameBox()->setText(u"it's.ZQ"_s);
    dialogs.answerMessage(ui::vbNo);
    window->cmd(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, openSavedSetQuestion(false) + u"\r\n"_s + loginHint(SetLogin::SetsOwn))
        << "no main window: start-up's tool";
    EXPECT_EQ(dialogs.messages().back().icon, ui::MsgIcon::Question);
    EXPECT_EQ(posSet(u"FDataPath"_s), u"/data/o'hara"_s);
    EXPECT_EQ(posSet(u"FSQL_Database"_s), u"it's.ZQ"_s);
    // The planted password is gone: a set in a file is saved without one.
    EXPECT_EQ(posSet(u"FSQL_Password"_s), QString());
    EXPECT_TRUE(window->isVisible()) << "not now: the tool stays";

    // Now: the tool closes, and its opener opens the set the settings name.
    dialogs.answerMessage(ui::vbYes);
    // The same fields are saved a second time; only the answer to the question differs from the
    // click before.
    window->cmd(0)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), u"OPEN"_s);
}

TEST_F(DbToolWindow, TestConnectionSaysWhyItFailed)
{
    open(u"连接数据库设置"_s);
    // With no folder given, the name is looked for in the program folder, which is why the
    // expected message holds the full path there.
    window->folderBox()->clear(); // the program folder
    window->nameBox()->setText(u"missing.ZQ"_s);
    dialogs.answerMessage(ui::vbOK);
    window->cmd(1)->click();
    EXPECT_EQ(dialogs.messages().back().text,
              u"测试连接失败！\r\n\r\n错误原因：文件“"_s + path(u"missing.ZQ"_s) + u"”不存在。"_s);
    EXPECT_EQ(dialogs.messages().back().title, u"测试连接"_s);
    EXPECT_EQ(dialogs.messages().back().icon, ui::MsgIcon::Critical) << "not the icon of a good test";
    // SQLite creates a missing file when opened in its default way, so a test of the connection
    // could leave an empty set behind.
    EXPECT_FALSE(QFile::exists(path(u"missing.ZQ"_s)));
    EXPECT_EQ(posSet(u"FSQL_Database"_s), QString()) << "the test saves nothing";
}

// Escape counts as the exit button and answers OK. Closing the window by its frame leaves the slot
// empty, neither OK nor the mode word that open had put there.
TEST_F(DbToolWindow, ExitAnswersOkAndTheCloseBoxNothing)
{
    open(u"备份"_s);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), u"OK"_s);
    EXPECT_FALSE(window->isVisible());

    open(u"备份"_s);
    window->close();
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), QString());
}

TEST_F(DbToolWindow, EnterMovesFromTheFolderToTheNameAndNoFurther)
{
    open(u"连接数据库设置"_s);
    // Qt reports a focus widget only for the active window, so the window is activated before
    // focus is set and read.
    window->activateWindow();
    window->folderBox()->setFocus();
    QTest::keyClick(window->folderBox(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->nameBox());
    QTest::keyClick(window->nameBox(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->nameBox());
    // The folder box is a multi-line editor, where Return would normally insert a line break; the
    // key has to be taken for moving on instead.
    EXPECT_EQ(window->folderBox()->toPlainText().count(u'\n'), 0);
}

// Enter on a focused button presses it, as in every dialog of the program.
TEST_F(DbToolWindow, EnterPressesTheFocusedButton)
{
    // Each case names a page, a button by its index and a key. The main Return key and the
    // keypad's Enter are different key codes in Qt, so both are tried.
    const struct {
        QString mode;
        int button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString message; // empty: 退出, the tool closes with OK
    } cases[] = {
        {u"连接数据库设置"_s, 2, Qt::Key_Return, Qt::NoModifier, QString()},
        {u"备份"_s, 1, Qt::Key_Enter, Qt::KeypadModifier, QString()},
        {u"备份"_s, 0, Qt::Key_Return, Qt::NoModifier, u"备份目标文件未指定！"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString() + " " + std::to_string(c.button));
        open(c.mode);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60000));
        // The load may fill this box from the settings; emptied, it makes the backup button end in
        // the message about a missing target file.
        window->backupBox()->clear();
        window->cmd(c.button)->setFocus();
        // An answer is queued only where a message is due, so none is left over for the next case.
        if (!c.message.isEmpty())
            dialogs.answerMessage(ui::vbOK);
        // Taken before the key press, so that the check below also catches a button pressed twice
        // by one key: the count must grow by exactly one.
        const std::size_t messagesBefore = dialogs.messages().size();
        QTest::keyClick(window->cmd(c.button), c.key, c.modifiers);
        if (c.message.isEmpty()) {
            EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), u"OK"_s);
            EXPECT_FALSE(window->isVisible());
        } else {
            ASSERT_EQ(dialogs.messages().size(), messagesBefore + 1);
            EXPECT_EQ(dialogs.messages().back().text, c.message);
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(DbToolWindow, BackupWritesTheBkFileAndRemembersTheBoxText)
{
    // The number 7 is a marker that is looked for in the backup file afterwards, to prove the rows
    // of this set were copied.
    makeAccountSet(u"wy.ZQ"_s, 7);
    execute(u"UPDATE MMPosSet SET FSQL_Database='wy.ZQ'");
    open(u"备份"_s);

    // The chosen name ends in capital .BK. The file is written as 20060101.bk, while the settings
    // remember the text as it stood in the box, 20060101.BK.
    dialogs.answerFile(path(u"20060101.BK"_s));
    window->cmdBrowse()->click();
    // Points into the recorded dialogs, so it is read before another dialog is shown.
    const auto* request = std::get_if<ui::FileDialogRequest>(&dialogs.shown().back());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, ui::FileDialogKind::Save);
    EXPECT_EQ(request->title, u"指定目标备份文件"_s);
    EXPECT_EQ(request->filter, u"数据库备份文件 (*.BK)|*.BK"_s);
    EXPECT_EQ(window->backupBox()->toPlainText(), path(u"20060101.BK"_s));

    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, u"备份数据库成功！\r\n备份文件：“"_s + path(u"20060101.bk"_s) + u"”。"_s);
    EXPECT_EQ(dialogs.messages().back().title, u"提示"_s);
    EXPECT_EQ(valueInBackup(u"20060101.bk"_s, u"SELECT n FROM counter"_s), u"7"_s);
    EXPECT_EQ(posSet(u"FBackupPath"_s), path(u"20060101.BK"_s));
    EXPECT_FALSE(window->statePanel()->isVisible());
    EXPECT_TRUE(window->isVisible());

    // The window stays open after a backup, so a second one can be tried in the same run; with the
    // box empty it is refused.
    window->backupBox()->clear();
    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, u"备份目标文件未指定！"_s);
}

TEST_F(DbToolWindow, ABackupNamedWithoutAFolderIsReportedWithItsWholePath)
{
    makeAccountSet(u"wy.ZQ"_s, 7);
    execute(u"UPDATE MMPosSet SET FSQL_Database='wy.ZQ'");
    open(u"备份"_s);
    // The working folder belongs to the whole process. It is switched to the program folder so
    // that a bare file name lands there, and put back right after the click, before the results
    // are checked.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(programFolder.path()));
    window->backupBox()->setPlainText(u"20261214.bk"_s);
    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    QDir::setCurrent(working);
    EXPECT_EQ(dialogs.messages().back().text, u"备份数据库成功！\r\n备份文件：“"_s + path(u"20261214.bk"_s) + u"”。"_s);
    EXPECT_EQ(valueInBackup(u"20261214.bk"_s, u"SELECT n FROM counter"_s), u"7"_s);
}

// 备份 and 恢复 work on the set the workstation's settings open, a file or a
// database on a server, through the window; each page's help says where the
// backup file is written and read; a forged backup restores nothing.
class DbToolOnEngines : public DbToolWindow, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    bool onServer() const { return GetParam() == db::test::TestEngine::Postgres; }
    // Opens the set anew on each call, so after a restore it counts the rows of the database now
    // in place and not of the one set aside. The check is non-fatal because a fatal one cannot
    // return from a function with a result.
    QString areas() const
    {
        db::Connection connection;
        EXPECT_FALSE(set.open(connection).isError());
        return wy::test::firstValue(connection, u"SELECT COUNT(*) FROM MM区域"_s);
    }
    // Clicks the page's first button with the backup box's text; the message the tool shows after it.
    QString start(const QString& mode, const QString& backup)
    {
        open(mode);
        window->backupBox()->setPlainText(backup);
        // Answers the closing message. A caller that expects a question before it queues that
        // answer before calling start, so the order is the question's, then this one.
        dialogs.answerMessage(ui::vbOK);
        window->cmd(0)->click();
        return dialogs.messages().back().text;
    }
    void placeSet();
    // The server's string of the set, or the file's path, as the settings name it.
    QString connectionString() const
    {
        // A backup made outside the window takes this string, so it works on the same set that the
        // settings open.
        return db::ConnectionString::forDatabase(onServer() ? set.server() : path(u"wy.ZQ"_s)).toString();
    }
    // The sets a server's restores set aside, dropped.
    void dropReplacedDatabases() const
    {
        if (!onServer())
            return;
        QStringList names;
        ASSERT_FALSE(db::serverDatabaseNames(set.server(), names).isError());
        // The filter matches names that contain this set's name followed by the marker, so
        // databases of other tests on the same server are left alone.
        for (const QString& name : names.filter(set.databaseName() + u"_恢复前_"_s))
            EXPECT_FALSE(db::dropServerDatabase(set.server(), name).isError());
    }
    // GoogleTest sets the parameter before it builds the fixture, so a member initialiser may read
    // it.
    wy::test::EngineAccountSet set{GetParam()};
};

// The set with one area, where the workstation's settings open it.
void DbToolOnEngines::placeSet()
{
    // The helpers assert inside themselves, which ends only the helper; the wrapper stops this
    // function too.
    ASSERT_NO_FATAL_FAILURE(makeSetWithAnArea(u"wy.ZQ"_s));
    ASSERT_NO_FATAL_FAILURE(set.place(path(u"wy.ZQ"_s)));
    if (onServer()) {
        ASSERT_TRUE(QFile::remove(path(u"wy.ZQ"_s))) << "the server alone holds the set";
        // Builds host:port from the variable. From "host=db port=5433" the first part gives db and
        // the second 5433. The port must come last in the string, because everything after "port="
        // is taken.
        const QString tcp = qEnvironmentVariable("WY_TEST_PG_TCP");
        const QString host = tcp.section(u"host="_s, 1).section(u' ', 0, 0) + u':' + tcp.section(u"port="_s, 1);
        execute(db::Sql::asWritten(u"UPDATE MMPosSet SET FSQL_Server="_s + services::quotedText(host)
                                       + u", FSQL_User='wy_test', "
                                         "FSQL_Database="_s
                                       + services::quotedText(set.databaseName()),
                                   db::Sql::Written::TestPlant{}));
    } else {
        // An empty server makes the settings open the named file.
        execute(u"UPDATE MMPosSet SET FSQL_Server='', FSQL_Database='wy.ZQ'");
    }
}

TEST_P(DbToolOnEngines, BackupAndRestoreWorkOnTheSetTheSettingsOpen)
{
    ASSERT_NO_FATAL_FAILURE(placeSet());
    // A view of the office's own on a server, which its backup (the rows only) does not hold: it says so.
    const auto runNative = [&](const QString& sql) {
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(set.open(native).isError());
        ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
            << sql.toStdString();
    };
    if (onServer()) {
        ASSERT_NO_FATAL_FAILURE(runNative(u"CREATE VIEW 看 AS SELECT * FROM \"MM区域\""_s));
    }
    const QString backup = path(u"set.bk"_s);
    // Made while the one area is still in the set; this file is the good backup restored at the
    // end.
    const QString backedUp = start(u"备份"_s, backup);
    EXPECT_TRUE(
        window->labHelp()->text().contains(onServer() ? u"数据库服务器上，由本工作站"_s : u"备份文件由本工作站写入"_s));
    EXPECT_EQ(backedUp,
              u"备份数据库成功！\r\n备份文件：“"_s + backup + u"”。"_s
                  + (onServer() ? u"\r\n备份只含帐套的数据，不含本单位在帐套数据库中自己建立的以下对象，"
                                  "恢复后它们将不再存在：视图“看”。"_s
                                : QString()));
    if (onServer()) {
        ASSERT_NO_FATAL_FAILURE(runNative(u"DROP VIEW 看"_s));
    }

    {
        // The block closes this connection before the tool starts to replace the same set.
        db::Connection connection;
        ASSERT_FALSE(set.open(connection).isError());
        ASSERT_FALSE(connection.execute(u"DELETE FROM MM区域").isError());
    }
    // From here the count tells what happened: 0 means nothing was restored, 1 that the backup's
    // area is back.
    ASSERT_EQ(areas(), u"0"_s);
    // A backup given code of its own and sealed again restores nothing of it, nor anything else.
    const QString forged = path(u"forged.bk"_s);
    // A copy is altered, so the good backup stays usable for the second restore.
    ASSERT_TRUE(QFile::copy(backup, forged));
    ASSERT_TRUE(testing::forgeBackup(forged,
                                     {u"CREATE TRIGGER 清空 AFTER UPDATE ON IC交费 BEGIN DELETE FROM MM用户; END"_s,
                                      u"INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('Y', '09', '伪造')"_s}));
    // Restoring into a file asks before replacing it, a server restore does not; an answer queued
    // for the server would be taken by the wrong dialog.
    if (!onServer())
        dialogs.answerMessage(ui::vbYes);
    const QString refused = start(u"恢复"_s, forged);
    EXPECT_TRUE(refused.startsWith(u"恢复数据库失败！"_s) && refused.contains(u"触发器“清空”"_s))
        << refused.toStdString();
    // Still 0, so neither the area the backup really holds nor the planted one came in with the
    // refused file.
    EXPECT_EQ(areas(), u"0"_s);
    if (!onServer())
        dialogs.answerMessage(ui::vbYes); // the file is replaced once the operator says so
    const QString restored = start(u"恢复"_s, backup);
    EXPECT_TRUE(
        window->labHelp()->text().contains(onServer() ? u"恢复到数据库服务器上"_s : u"备份文件由本工作站读取"_s));
    // Only the start and end are compared, since the name given to the set put aside is chosen
    // during the restore.
    EXPECT_TRUE(restored.startsWith(u"恢复数据库成功！\r\n恢复前的帐套数据库已保存为“"_s)) << restored.toStdString();
    EXPECT_TRUE(restored.endsWith(u"\r\n\r\n现在重新打开恢复后的帐套，请重新登录。"_s)) << restored.toStdString();
    EXPECT_FALSE(window->isVisible()) << "a restore done closes the tool";
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), u"OPEN"_s);
    EXPECT_EQ(areas(), u"1"_s);
    dropReplacedDatabases();
}

// 恢复 lists the generations of the set, newest first, with what the set
// records of each; one whose check failed is refused with its reason; one
// chosen is restored as any backup, after the set is saved as a generation of
// its own, and the set restored keeps the record of its backups.
TEST_P(DbToolOnEngines, TheRestoreListsTheSetsBackupsAndRestoresOneChosen)
{
    ASSERT_NO_FATAL_FAILURE(placeSet());
    const QDate day(2026, 12, 14);
    GenerationRequest request;
    request.connectionString = connectionString();
    request.workstation = u"工作站甲"_s;
    request.operatorName = u"王丽"_s;
    request.programFolder = programFolder.path();
    for (int morning : {0, 1}) {
        // A fixed clock gives each generation a known time, 14 and 15 December at 09:00, which the
        // list must show again below.
        text::Clock::setFixed(QDateTime(day.addDays(morning), QTime(9, 0)));
        ASSERT_EQ(writeGeneration(request).end, GenerationOutcome::End::Written);
    }
    // Runs inside the writing of the next generation, after its file is written and before it is
    // checked. Overwriting the .checking file there makes the check fail.
    services::setWorkPointHook([folder = programFolder.path() + u"/备份"_s](const char* point) {
        if (std::string_view(point) != "generation written")
            return;
        for (const QFileInfo& written : QDir(folder).entryInfoList({u"*.checking"_s}))
            ASSERT_TRUE(testing::writeBytes(written.filePath(), "damaged"));
    });
    text::Clock::setFixed(QDateTime(day.addDays(2), QTime(9, 0)));
    const GenerationOutcome damaged = writeGeneration(request);
    // Removed at once, because the later restore writes a generation of its own that has to pass
    // its check.
    services::setWorkPointHook({});
    ASSERT_EQ(damaged.end, GenerationOutcome::End::CheckFailed);
    {
        // Emptied after all three generations were made, so a restored area can only come from one
        // of them.
        db::Connection connection;
        ASSERT_FALSE(set.open(connection).isError());
        ASSERT_FALSE(connection.execute(u"DELETE FROM MM区域").isError());
    }

    open(u"恢复"_s);
    ASSERT_EQ(window->listedBackups().size(), 3);
    EXPECT_EQ(window->cmdBrowse()->text(), u"选择其他文件…"_s);
    // Joins the cells of one listed backup. The grid's first row is its heading, so backup 0 is
    // read from row 1.
    const auto row = [this](int listed) {
        const auto* model = static_cast<const widgets::FlexGridModel*>(window->backupsList()->model());
        QStringList cells;
        for (int c = 0; c < model->cols(); ++c)
            cells << model->text(listed + 1, c);
        return cells.join(u'|');
    };
    EXPECT_TRUE(row(0).startsWith(u"2026-12-16 09:00|2026年12期|王丽|"_s) && row(0).endsWith(u"|未通过"_s))
        << row(0).toStdString();
    EXPECT_TRUE(row(1).startsWith(u"2026-12-15 09:00|2026年12期|王丽|"_s) && row(1).endsWith(u"|已检查"_s))
        << row(1).toStdString();
    EXPECT_TRUE(row(2).startsWith(u"2026-12-14 09:00"_s)) << row(2).toStdString();

    // Choosing a row puts its file in the box, the same box a typed path uses, so the start button
    // works alike for both.
    window->backupsList()->setCurrentRow(0);
    EXPECT_EQ(window->backupBox()->toPlainText(), QDir::toNativeSeparators(damaged.file));
    // Only one answer is queued, on either engine: the refusal comes before any question about
    // replacing the file.
    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(u"这个备份没有通过检查，不能恢复："_s))
        << dialogs.messages().back().text.toStdString();
    EXPECT_EQ(areas(), u"0"_s);

    // The oldest of the three, from 14 December, made before the other two existed.
    window->backupsList()->setCurrentRow(2);
    if (!onServer())
        dialogs.answerMessage(ui::vbYes); // the file is replaced once the operator says so
    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    const QString restored = dialogs.messages().back().text;
    EXPECT_TRUE(restored.startsWith(u"恢复数据库成功！"_s)) << restored.toStdString();
    EXPECT_TRUE(restored.contains(u"恢复前的帐套数据库已备份为“"_s)) << restored.toStdString();
    EXPECT_EQ(areas(), u"1"_s);
    db::Connection connection;
    ASSERT_FALSE(set.open(connection).isError());
    QList<BackupRecord> records;
    ASSERT_FALSE(readBackupRecords(connection, records).isError());
    // Three generations plus the one saved just before the restore. The restored copy dates from
    // before the later ones were recorded, so their records had to be carried over into it.
    ASSERT_EQ(records.size(), 4) << "the set restored keeps the record of its backups";
    EXPECT_EQ(records[0].reason, u"恢复前"_s);
    EXPECT_EQ(records[0].state, BackupState::Checked);
    // The record holds a file name without its folder; it is resolved against the 备份 folder of the
    // program.
    EXPECT_TRUE(QFileInfo::exists(QDir(programFolder.path() + u"/备份"_s).filePath(records[0].file)));
    dropReplacedDatabases();
}

// Runs each engine test twice. The engine's name becomes the end of the test's name, where
// GoogleTest allows only letters, digits and underscores, and no duplicates.
INSTANTIATE_TEST_SUITE_P(Engines, DbToolOnEngines,
                         ::testing::Values(db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

} // namespace
} // namespace wy::accountsets
