// The enabling, closing, initialisation and properties windows on a copy of
// the demo set as the program's open account set: each main path driven
// through the window's controls, the refusals, and the dispatcher reaching
// them by their commands. The operations themselves are tested without windows.
#include "accountsets/period_calendar.h"
#include "accountsets/period_end_closing.h"
#include "accountsets/windows/accountsets_windows.h"
#include "accountsets/windows/dlg_ais_begin.h"
#include "accountsets/windows/dlg_ais_info.h"
#include "accountsets/windows/dlg_ais_init.h"
#include "accountsets/windows/dlg_end_period.h"
#include "closing_account_set.h"
#include "mainwindow/command_dispatcher.h"
#include "platform/db/server_databases.h"
#include "platform/ui/window_registry.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/period_guard.h"
#include "session/session.h"
#include "session/windows/ais_settings_shown.h"
#include "startup/pos_config_fixture.h"
#include "startup/windows/frm_wait.h"
#include "support/answered_dialogs.h"
#include "support/engine_account_set.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using test::nativeExecute;
using test::nativeValue;

// Puts a fresh copy of the demo set into the program folder and makes it the session's open set,
// with an operator who has the rights. The windows work through the session; the tests look at the
// file by its path with value() and alter it with change(). Messages are answered from a queue in
// dialogs, so an answer is queued before the click or load that shows the message.
class AccountSetWindows : public wy::test::AnsweredDialogs<startup::testing::ProgramFolderWithPosConfig> {
protected:
    void SetUp() override
    {
        ProgramFolderWithPosConfig::SetUp();
        makePosConfig(u"DEMO.ZQ"_s);
        path = QDir(programFolder.path()).filePath(u"DEMO.ZQ"_s);
        ASSERT_TRUE(QFile::copy(demo(), path));
        // A copied file takes over the permissions of its source, and the tests have to write to
        // this one.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        session::Session& s = session::current();
        s.dataPath = programFolder.path();
        s.aisFile = u"DEMO.ZQ"_s;
        s.aisName = u"演示帐套"_s;
        s.op.name = u"王丽"_s;
        s.op.rights = u"ALL=T"_s;
        reload();
    }
    void TearDown() override
    {
        // Looks at what the test left behind, so it has to stand before the reset below.
        EXPECT_FALSE(session::AisConn().isOpen()) << "every use of the connection given back";
        EXPECT_EQ(startup::openFrmWait(), nullptr);
        session::resetAisConn();
        AnsweredDialogs::TearDown();
    }

    // The set is built once, on first use, and kept in a static folder until the program ends;
    // SetUp copies it for each test. If building it fails, the empty path is kept as well, and the
    // copy in SetUp then fails in that test and in those after it.
    static QString demo()
    {
        static QTemporaryDir folder;
        static const QString file = [] {
            const QString made = QDir(folder.path()).filePath(u"DEMO.ZQ"_s);
            test::makeClosingSet(made);
            return ::testing::Test::HasFatalFailure() ? QString() : made;
        }();
        return file;
    }

    // The session holds the settings row as it was last read, so a change made directly in the
    // file reaches the windows only after this.
    void reload() { ASSERT_TRUE(session::LoadAisSet()); }
    QString value(const QString& sql) const { return nativeValue(path, sql); }
    // Writes by the path, past the session, and then reads the settings again. The assertion ends
    // only this helper, not the test that called it.
    void change(const QString& sql)
    {
        ASSERT_EQ(nativeExecute(path, sql), QString());
        reload();
    }
    // Needs at least one message to have been shown, as back() of an empty list is undefined.
    ui::MessageBoxRequest lastMessage() const { return dialogs.messages().back(); }

    QString path;
};

// Sets an upside-down bar so that its box shows the number.
void showNumber(QScrollBar* bar, int number)
{
    // The position runs against the number: on a bar from 1 to 24, the number 24 is position 1 and
    // the number 15 is position 24 - 15 + 1 = 10. The bar's maximum at the time of the call is
    // used, so a bar whose range depends on another is set after it.
    bar->setValue(bar->maximum() - number + bar->minimum());
}

// Takes one set through both wizards: cleared by the first, then enabled by the second with a
// scheme of 24 periods. The counts taken here, before the clearing, are what the new period's rows
// are compared with at the end.
TEST_F(AccountSetWindows, ClearingThenEnablingGoesThroughEveryPage)
{
    const QString householders = value(u"SELECT COUNT(*) FROM MM用户"_s);
    const QString buildings = value(u"SELECT COUNT(*) FROM MM楼座"_s);
    // Slot 1 also carries the result back. A load that refuses nothing leaves 增加 in it, so the OK
    // expected at the end can only come from the finished work.
    session::argArray(u"AisInitPara")[1] = u"增加"_s;
    session::argArray(u"AisInitPara")[2] = QString(); // no main window to reopen the set
    dlgAisInit init;
    init.load();
    init.show();
    EXPECT_TRUE(init.introduction()->text().contains(u"［帐务数据初始化］功能将允许您"_s));
    EXPECT_FALSE(init.cmd(0)->isEnabled());
    // cmd(1) goes one page forward, and on the last page the same button finishes the wizard.
    init.cmd(1)->click();
    // Queued before the click, because the message is shown and answered while click() is still
    // running.
    dialogs.answerMessage(ui::vbOK);
    init.cmd(1)->click(); // nothing chosen yet
    EXPECT_EQ(lastMessage().text, u"请选择操作方式？"_s);
    EXPECT_EQ(init.page(), 1);
    init.clearOption()->click();
    EXPECT_TRUE(init.description()->text().startsWith(u"说明：本功能将删除所有的帐务数据"_s));
    init.cmd(1)->click();
    // The boxes for the base data start out checked and are left so, which is why the householders
    // must still be there after the clearing.
    EXPECT_TRUE(init.keep(0)->isChecked() && init.keep(1)->isChecked() && init.keep(2)->isChecked());
    init.cmd(1)->click();
    ASSERT_EQ(init.page(), 3);
    EXPECT_EQ(init.cmd(1)->text(), u"完成(&S)"_s);
    // Here the data is deleted; the pages before only gathered the choices.
    init.cmd(1)->click();
    EXPECT_EQ(init.resultSlot(), u"OK"_s);
    EXPECT_EQ(value(u"SELECT FInitFlag || '|' || IFNULL(FCurrPeriod, 'Null') || '|' || FDesigner FROM MMAisSet"_s),
              u"0|Null|王丽"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM MM用户"_s), householders);

    // The session still has the settings of the started set, and the enabling wizard must see the
    // cleared ones.
    reload();
    session::argArray(u"AisBeginPara")[1] = QString();
    dlgAisBegin begin;
    begin.load();
    // A refusal at loading would have put ERROR here; an empty slot means the wizard may go on.
    ASSERT_EQ(begin.resultSlot(), QString());
    begin.show();
    begin.cmd(1)->click();
    ASSERT_EQ(begin.page(), 1);
    begin.opt2(2)->click(); // 固定期间数
    // The periods a year come first, since they set the range of the period bar: 15 can be shown
    // only once that bar reaches to 24.
    showNumber(begin.vScroll1(0), 24);
    showNumber(begin.vScroll1(2), 2030);
    showNumber(begin.vScroll1(1), 15);
    EXPECT_EQ(begin.txtCnt(0)->text(), u"24"_s);
    // With 24 periods a year each month holds two, so 14 periods, or seven months, lie before
    // period 15 and it begins on the first of August.
    EXPECT_EQ(begin.txtCnt(4)->text(), u"2030-08-01"_s) << "the first day of period 15 of 24";
    begin.cmd(1)->click();
    ASSERT_EQ(begin.page(), 2);
    EXPECT_EQ(begin.cmd(1)->text(), u"完成(&S)"_s);
    begin.cmd(1)->click();
    EXPECT_EQ(begin.resultSlot(), u"OK"_s);
    EXPECT_EQ(value(u"SELECT FInitFlag || '|' || FStartPeriod || '|' || FCurrPeriod || '|' || FPeriodsPerYear || '|' "
                    "|| FCurrBeginDate FROM MMAisSet"_s),
              u"-1|203015|203015|24|2030-08-01"_s);
    // Clearing kept the householders and the buildings, and enabling gives each of them a row in
    // period 203015.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod = 203015"_s), householders);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod = 203015"_s), buildings);
}

TEST_F(AccountSetWindows, EnablingWizardKeepsItsNumbersInTheScheme)
{
    // Only a set that is not started can be enabled, and the demo set is started.
    change(u"UPDATE MMAisSet SET FInitFlag = 0"_s);
    dlgAisBegin begin;
    begin.load();
    begin.cmd(1)->click();
    begin.opt2(2)->click();
    showNumber(begin.vScroll1(0), 24);
    showNumber(begin.vScroll1(1), 15);
    EXPECT_EQ(begin.vScroll1(1)->maximum(), 24);
    // Natural months allow 12 periods, so the 15 chosen before is drawn back to 12. The box for
    // the periods a year keeps its 24, but its bar is disabled.
    begin.opt2(0)->click(); // natural months again
    EXPECT_EQ(begin.txtCnt(1)->text(), u"12"_s);
    EXPECT_EQ(begin.txtCnt(0)->text(), u"24"_s) << "the periods a year stay as chosen";
    EXPECT_FALSE(begin.vScroll1(0)->isEnabled());
    showNumber(begin.vScroll1(2), 2007);
    showNumber(begin.vScroll1(1), 6);
    // The date follows the bars: year 2007 and month 6 give the first of June.
    EXPECT_EQ(begin.txtCnt(4)->text(), u"2007-06-01"_s);

    const struct {
        QString date, refusal;
    } wrongDates[] = {{u"  "_s, u"帐套启用起始日期不能为空！"_s}, {u"2007-13-01"_s, u"帐套启用起始日期无效！"_s}};
    for (const auto& wrong : wrongDates) {
        begin.txtCnt(4)->setText(wrong.date);
        dialogs.answerMessage(ui::vbOK);
        begin.cmd(1)->click();
        EXPECT_EQ(lastMessage().text, wrong.refusal);
        EXPECT_EQ(lastMessage().title, u"启用帐套"_s);
        EXPECT_EQ(begin.page(), 1);
    }
    // cmd(2) gives the wizard up. The set must still read as not started, so the pages wrote
    // nothing on the way.
    begin.cmd(2)->click();
    EXPECT_EQ(begin.resultSlot(), u"CANCEL"_s);
    EXPECT_EQ(value(u"SELECT FInitFlag FROM MMAisSet"_s), u"False"_s);
}

// A period whose rows are not calculated yet: the closing is refused, says
// why, and the dialog stays for another try.
TEST_F(AccountSetWindows, ClosingDialogRefusesAPeriodNotCalculated)
{
    // Takes the calculated mark off all fee rows, which alone is enough for the refusal.
    change(u"UPDATE IC交费 SET FCalculated = 0"_s);
    const int current = value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt();
    session::argArray(u"EndPeriodPara")[1] = QString();
    dlgEndPeriod dialog;
    dialog.load();
    dialog.show();
    dialogs.answerMessage(ui::vbOK);
    dialog.okButton()->click();
    // ERROR is only the result so far: the window stays open, and the period in the file has not
    // moved.
    EXPECT_EQ(dialog.resultSlot(), u"ERROR"_s);
    EXPECT_TRUE(lastMessage().text.startsWith(u"第%1期有 "_s.arg(current))) << qPrintable(lastMessage().text);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt(), current);
}

// Closes the same set twice, first period 6 and then period 12. The first stays within the year;
// the second crosses into the next one and must also leave a copy of the set.
TEST_F(AccountSetWindows, ClosingDialogAdvancesThePeriodAndAtYearEndCopiesTheSet)
{
    const int current = value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt();
    const int year = current / 100;
    for (const int closed : {year * 100 + 6, year * 100 + 12}) {
        SCOPED_TRACE(closed);
        const int before = value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt();
        // Moves the rows of the current period and the settings to the period to be closed, and
        // marks the fee rows as calculated, without which the closing refuses. In the second round
        // the current period is 7, reached by the first closing, and its rows become those of
        // period 12.
        change(
            u"UPDATE IC交费 SET FPeriod = %1 WHERE FPeriod = %2; UPDATE IC分摊费用 SET FPeriod = %1 WHERE FPeriod = %2;"
            "UPDATE MMAisSet SET FCurrPeriod = %1, FCurrYear = %3; UPDATE IC交费 SET FCalculated = -1"_s.arg(closed)
                .arg(before)
                .arg(year));
        // Period 6 is followed by 7 of the same year, period 12 by 1 of the next, so a changed
        // year tells the year end.
        const PeriodCode next = nextPeriod(PeriodCode::fromCode(closed), 12);
        const bool yearEnd = next.year != year;
        session::argArray(u"EndPeriodPara")[1] = QString();
        dlgEndPeriod dialog;
        dialog.load();
        ASSERT_EQ(dialog.resultSlot(), QString());
        dialog.show();
        // One of the two frames is shown: the second at the year end, the first otherwise.
        EXPECT_EQ(dialog.frame1(1)->isVisible(), yearEnd);
        EXPECT_EQ(dialog.frame1(0)->isVisible(), !yearEnd);
        if (yearEnd) {
            EXPECT_EQ(dialog.yearEndCopyPlace()->text(),
                      u"在年末结帐后，系统将在当前帐套所在目录下生成原帐套的副本。"_s);
        }
        EXPECT_EQ(dialog.txtCnt(2)->text(), QString::number(next.year));
        EXPECT_EQ(dialog.txtCnt(1)->text(), QString::number(next.number));
        // Counted before the closing, while the rows still stand in the old period. Householders
        // with a 注销日期 are left out, as they get no row in the next period.
        const QString active = value(u"SELECT COUNT(*) FROM IC交费 f JOIN MM用户 u ON u.用户编号 = f.用户编号 "
                                     "WHERE f.FPeriod = %1 AND u.注销日期 IS NULL"_s.arg(closed));
        // The copy's name: the first free one, chosen before the copy exists.
        const QString copy = yearEndCopyPath(path, year);
        dialogs.answerMessage(ui::vbOK);
        dialog.okButton()->click();
        EXPECT_EQ(dialog.resultSlot(), u"OK"_s);
        EXPECT_EQ(lastMessage().title, u"本期结帐"_s);
        EXPECT_TRUE(
            lastMessage().text.startsWith(u"结帐完成，当前会计期间为%1年%2期。"_s.arg(next.year).arg(next.number)));
        // Both the message and the folder must agree with the round: the copy is named and exists
        // after period 12, and neither after period 6.
        EXPECT_EQ(lastMessage().text.contains(copy), yearEnd);
        EXPECT_EQ(QFile::exists(copy), yearEnd);
        EXPECT_EQ(value(u"SELECT FCurrPeriod || '|' || FCurrBeginDate FROM MMAisSet"_s),
                  u"%1|%2"_s.arg(next.code()).arg(periodFirstDay(next, 12).toString(u"yyyy-MM-dd"_s)));
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod = %1"_s.arg(next.code())), active);
        EXPECT_EQ(session::current().settings.find(u"FCurrPeriod"_s)->value.asInteger(), next.code())
            << "the settings are read again";
        // The set as it stood before the closing is saved first, a generation of its own, retained for ever.
        const QStringList saved = QDir(programFolder.path() + u"/备份"_s).entryList({u"DEMO_*_%1.bk"_s.arg(closed)});
        // The closed period is part of the backup's name, so each round finds its own file and not
        // the other's.
        EXPECT_EQ(saved.size(), 1) << saved.join(u' ').toStdString();
    }
}

// The same window on a set on a server, the program's open account set over
// TCP: the year-end closing copies the set into a new database named after
// it and the year, which its message names.
TEST_F(AccountSetWindows, OnAServerTheYearEndClosingCopiesTheSetIntoADatabaseOfItsOwn)
{
    const int year = value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt() / 100;
    // Done on the file before it is placed on the server, so that the server's set already stands
    // at period 12. The settings are read again only once the session points at the server.
    ASSERT_EQ(nativeExecute(path,
                            u"UPDATE IC交费 SET FPeriod = %1; UPDATE IC分摊费用 SET FPeriod = %1;"
                            "UPDATE MMAisSet SET FCurrPeriod = %1, FCurrYear = %2"_s.arg(year * 100 + 12)
                                .arg(year)),
              QString());
    wy::test::EngineAccountSet set(db::test::TestEngine::Postgres);
    ASSERT_NO_FATAL_FAILURE(set.place(path));
    // From here the session opens the set on the server: the file name gives way to the name of
    // the database there.
    session::current().server = wy::test::overTcp(wy::test::pgTestServer());
    session::current().aisFile = set.databaseName();
    reload();
    // The year is added as a suffix through the function that fits names for the server, so the
    // test expects a fitted name too.
    const QString copy = db::fittedServerDatabaseName(set.databaseName(), u"_%1"_s.arg(year));

    session::argArray(u"EndPeriodPara")[1] = QString();
    dlgEndPeriod dialog;
    dialog.load();
    ASSERT_EQ(dialog.resultSlot(), QString());
    dialog.show();
    EXPECT_TRUE(dialog.frame1(1)->isVisible());
    EXPECT_TRUE(dialog.yearEndCopyPlace()->text().contains(u"在帐套所在的数据库服务器上生成原帐套的副本"_s))
        << "not a folder: " << qPrintable(dialog.yearEndCopyPlace()->text());
    dialogs.answerMessage(ui::vbOK);
    dialog.okButton()->click();
    // The copy is a database on the server, which the temporary folder does not take along, so the
    // test drops it itself. Nothing between the click and the drop can end the test early, and the
    // drop runs only if the database was made.
    bool made = false;
    EXPECT_FALSE(db::serverDatabaseExists(set.server(), copy, made).isError());
    if (made) {
        EXPECT_FALSE(db::dropServerDatabase(set.server(), copy).isError());
    }
    EXPECT_EQ(dialog.resultSlot(), u"OK"_s);
    EXPECT_TRUE(made);
    EXPECT_TRUE(lastMessage().text.endsWith(u"原帐套的副本已保存为数据库服务器上的数据库“%1”。"_s.arg(copy)))
        << qPrintable(lastMessage().text);
    // Period 12 of a year leads to period 1 of the next: 202412 would become 202501.
    EXPECT_EQ(session::current().settings.find(u"FCurrPeriod"_s)->value.asInteger(), (year + 1) * 100 + 1);
}

// Queues an Esc for the target once the wait window is painted for the work.
class EscOnceWaitPainted : public QObject {
public:
    // The filter is set on the application because the wait window does not exist yet; it appears
    // only during the closing.
    explicit EscOnceWaitPainted(QObject* target) : target_(target) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Not while the window waits in a loop of its own to be mapped, which
        // would hand the key over before the work starts.
        if (!posted_ && event->type() == QEvent::Paint && dynamic_cast<startup::FrmWait*>(watched)
            && QThread::currentThread()->loopLevel() == 0) {
            posted_ = true;
            // Posted, not sent: the key stays in the queue until events are next handled. The
            // queue takes over the event and deletes it.
            QCoreApplication::postEvent(target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
        // The event always goes on to its receiver, so the wait window is painted as usual.
        return false;
    }

private:
    // Not owned, and must live until the key is delivered.
    QObject* target_;
    // The wait window may be painted many times, but only one Esc is queued.
    bool posted_ = false;
};

TEST_F(AccountSetWindows, EscDuringTheClosingStopsItAndLeavesNothing)
{
    // Large enough that the closing is still running when Esc comes.
    session::resetAisConn();
    // Replaces the small copy from SetUp by a larger set under the same name, after the connection
    // to the old file is reset.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_NO_FATAL_FAILURE(test::makeClosingSet(path, 40000));
    const int current = value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt();
    // Whole-number division drops the period: 202411 / 100 * 100 + 6 is 202406. The year stays the
    // same, so FCurrYear needs no change below.
    const int midYear = current / 100 * 100 + 6; // no year-end copy before the work
    change(u"UPDATE IC交费 SET FPeriod = %1 WHERE FPeriod = %2; UPDATE IC分摊费用 SET FPeriod = %1 WHERE FPeriod = %2;"
           "UPDATE MMAisSet SET FCurrPeriod = %1"_s.arg(midYear)
               .arg(current));
    const QString rows = value(u"SELECT COUNT(*) FROM IC交费"_s);
    dlgEndPeriod dialog;
    dialog.load();
    dialog.show();
    // Pressed once the wait window is painted, the work about to start, the
    // key waits in the queue and reaches the program only when the running
    // statement hands it its events.
    EscOnceWaitPainted esc(dialog.okButton());
    dialogs.answerMessage(ui::vbOK);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.resultSlot(), u"ERROR"_s);
    EXPECT_TRUE(lastMessage().text.contains(u"操作已被取消。"_s)) << lastMessage().text.toStdString();
    // The period and the number of fee rows are as before the click, so rows added by the stopped
    // closing are gone again.
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt(), midYear);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_s), rows);
}

// These refusals come while the dialog loads, before OK could be pressed, so the answer is queued
// ahead of load(). Each case gives the rights, a change to the settings, the set's name and the
// text expected.
TEST_F(AccountSetWindows, ClosingDialogRefusesWhatCannotBeClosed)
{
    const struct {
        QString rights, setting, aisName, refusal;
    } cases[] = {
        {u"QYZT=T"_s, {}, u"演示帐套"_s, u"您无“月末结帐”权限！"_s},
        {u"QMJZ=T"_s, u"FClosingFlag = -1"_s, u"演示帐套"_s, u"本帐套为往年数据，不能进行结帐。"_s},
        {u"QMJZ=T"_s, {}, {}, u"没有打开的帐套，不能进行结帐。"_s},
        {u"QMJZ=T"_s, u"FInitFlag = 0"_s, u"演示帐套"_s, u"帐套尚未启用，不能进行结帐。"_s},
    };
    const QString period = value(u"SELECT FCurrPeriod FROM MMAisSet"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // Puts both flags back first, or the setting of one case would still be there to refuse
        // the next.
        change(u"UPDATE MMAisSet SET FClosingFlag = 0, FInitFlag = -1"_s);
        if (!c.setting.isEmpty())
            change(u"UPDATE MMAisSet SET "_s + c.setting);
        session::current().op.rights = c.rights;
        // An empty name stands for no open set, though the connection could still be made.
        session::current().aisName = c.aisName;
        session::argArray(u"EndPeriodPara")[1] = QString();
        dialogs.answerMessage(ui::vbOK);
        dlgEndPeriod dialog;
        dialog.load();
        EXPECT_EQ(dialog.resultSlot(), u"ERROR"_s);
        EXPECT_EQ(lastMessage().text, c.refusal + u"\r\n"_s);
        EXPECT_EQ(lastMessage().title, u"本期结帐导向"_s);
        EXPECT_EQ(lastMessage().icon, ui::MsgIcon::Critical);
    }
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s), period);
}

TEST_F(AccountSetWindows, ClosingAnOpenEndedSchemeAsksForTheDates)
{
    // With -1 the periods follow no fixed calendar, so the next period's dates cannot be worked
    // out and must be typed. Neither of the two frames is shown, and OK with the date left empty
    // is refused.
    change(u"UPDATE MMAisSet SET FPeriodsPerYear = -1"_s);
    const QString period = value(u"SELECT FCurrPeriod FROM MMAisSet"_s);
    dlgEndPeriod dialog;
    dialog.load();
    dialog.show();
    EXPECT_FALSE(dialog.frame1(0)->isVisible());
    EXPECT_FALSE(dialog.frame1(1)->isVisible());
    dialogs.answerMessage(ui::vbOK);
    dialog.okButton()->click();
    EXPECT_EQ(lastMessage().text, u"下一会计期间结束日期不能为空！"_s);
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s), period);
}

// Another workstation closed the period while the dialog stood open: the
// closing is refused with nothing written and the operator is offered to
// open the set again on the new period.
TEST_F(AccountSetWindows, AClosingRefusedForAMovedPeriodOffersToReopenTheSet)
{
    const int current = value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt();
    const int year = current / 100;
    const int midYear = year * 100 + 6;
    // Starts from period 6, so that the move to 7 below stays within the year and no year-end copy
    // comes into play.
    change(u"UPDATE IC交费 SET FPeriod = %1 WHERE FPeriod = %2; UPDATE IC分摊费用 SET FPeriod = %1 WHERE FPeriod = %2;"
           "UPDATE MMAisSet SET FCurrPeriod = %1, FCurrYear = %3"_s.arg(
               QString::number(midYear), QString::number(current), QString::number(year)));
    session::argArray(u"EndPeriodPara")[1] = QString();
    dlgEndPeriod dialog;
    dialog.load();
    dialog.show();
    // change() also reads the session's settings again, so file and session both stand at period 7
    // when OK is pressed, while the dialog was loaded at period 6.
    change(u"UPDATE MMAisSet SET FCurrPeriod = %1"_s.arg(midYear + 1)); // the other workstation's closing
    // Two messages follow each other: the refusal is answered with OK, then the offer to open the
    // set again with No.
    dialogs.answerMessage(ui::vbOK);
    dialogs.answerMessage(ui::vbNo);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.resultSlot(), u"ERROR"_s);
    const auto shown = dialogs.messages();
    // Stops here if fewer than two messages came, since size() - 2 would otherwise wrap round to a
    // huge index.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(shown[shown.size() - 2].text.contains(session::PeriodChangedText))
        << shown[shown.size() - 2].text.toStdString();
    EXPECT_EQ(shown[shown.size() - 2].title, u"本期结帐"_s);
    EXPECT_EQ(lastMessage().text, u"本窗口显示的是原会计期间的数据。\r\n是否关闭本窗口，重新打开帐套？"_s);
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt(), midYear + 1);
    // Only the settings were moved to period 7, so one fee row there would mean that the refused
    // closing had written something.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod = %1"_s.arg(midYear + 1)), u"0"_s);
}

TEST_F(AccountSetWindows, InitialisationRefusesWithoutRightOnANewSetAndForAnotherConfiguredFile)
{
    // A right for something else: the initialisation asks for ZT-INIT, which is given further
    // down.
    session::current().op.rights = u"ZTSX=T"_s;
    dialogs.answerMessage(ui::vbOK);
    {
        dlgAisInit init;
        init.load();
        EXPECT_EQ(init.resultSlot(), u"ERROR"_s);
        EXPECT_EQ(lastMessage().text, u"您无“帐务数据初始化”权限！"_s);
        EXPECT_EQ(lastMessage().title, u"帐务数据初始化"_s);
    }
    session::current().op.rights = u"ZT-INIT=T"_s;
    change(u"UPDATE MMAisSet SET FInitFlag = 0"_s);
    {
        session::argArray(u"AisInitPara")[1] = u"增加"_s;
        dlgAisInit init;
        init.load();
        EXPECT_FALSE(init.clearOption()->isEnabled()) << "a set not started has nothing to clear";
        // Loading refused nothing and so left the argument in the slot, even with clearing not on
        // offer.
        EXPECT_EQ(init.resultSlot(), u"增加"_s);
    }
    change(u"UPDATE MMAisSet SET FInitFlag = -1"_s);
    // Changes the configuration, not the set. The wizard still loads and turns its pages; the
    // difference is noticed only when it is finished.
    execute(u"UPDATE MMPosSet SET FSQL_Database = 'OTHER.ZQ'");
    const QString rows = value(u"SELECT COUNT(*) FROM IC交费"_s);
    dlgAisInit init;
    init.load();
    init.cmd(1)->click();
    init.clearOption()->click();
    init.cmd(1)->click();
    init.cmd(1)->click();
    // Queued just before the finishing click, as the clicks that turn the pages show no message.
    dialogs.answerMessage(ui::vbOK);
    init.cmd(1)->click();
    EXPECT_EQ(init.resultSlot(), u"ERROR"_s);
    EXPECT_TRUE(lastMessage().text.startsWith(u"POS设置中的帐套数据库已改为"_s)) << lastMessage().text.toStdString();
    EXPECT_EQ(init.page(), 3) << "the wizard stays on its last page";
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费"_s), rows);
}

TEST_F(AccountSetWindows, PropertiesShowTheSettingsRowAsStored)
{
    // Covers the values shown differently from how they are stored: -1 periods a year appears as
    // 任意, and an empty start year and period as 0.
    change(u"UPDATE MMAisSet SET FPrjName = '管理帐套', FPeriodsPerYear = -1, FStartYear = NULL, FStartPeriod = NULL, "
           "FCurrYear = 2024, FCurrPeriod = 202407"_s);
    session::argArray(u"AisInfoPara")[1] = QString();
    dlgAisInfo info;
    info.load();
    EXPECT_EQ(info.resultSlot(), QString());
    EXPECT_EQ(info.value(u"lblPrjName"_s)->text(), u" 管理帐套 "_s);
    EXPECT_EQ(info.value(u"lblPeriodNum"_s)->text(), u"任意"_s);
    EXPECT_EQ(info.value(u"lblStartYear"_s)->text(), u"0年"_s);
    EXPECT_EQ(info.value(u"lblStartPeriod"_s)->text(), u"0期"_s);
    EXPECT_EQ(info.value(u"lblCurrYear"_s)->text(), u"2024年"_s);
    EXPECT_EQ(info.value(u"lblCurrPeriod"_s)->text(), u"202407期"_s);
    EXPECT_EQ(info.value(u"lblCtDate"_s)->text(), value(u"SELECT FCtDate FROM MMAisSet"_s));

    // The right to close a period does not include the right to see the properties.
    session::current().op.rights = u"QMJZ=T"_s;
    dialogs.answerMessage(ui::vbOK);
    dlgAisInfo refused;
    refused.load();
    EXPECT_EQ(refused.resultSlot(), u"ERROR"_s);
    EXPECT_EQ(lastMessage().text, u"您无查看“帐套属性”权限！"_s);
    EXPECT_EQ(lastMessage().title, u"帐套属性"_s);
}

// The least a dispatcher needs of its host: a set is open and may be closed, and the rest does
// nothing. Only the reading of the settings is real, because the closing relies on the session
// being up to date afterwards.
class HostWithoutMainWindow : public mainwindow::DispatcherHost {
public:
    bool accountSetOpen() const override { return true; }
    bool closeAccountSet() override { return true; }
    void reopenAccountSet() override {}
    void openConfiguredSet() override {}
    bool reloadSettingsStarted() override { return session::LoadAisSet(); }
    void showNavigation() override {}
    void cascade() override {}
    void tileHorizontally() override {}
    void tileVertically() override {}
    void arrangeIcons() override {}
    void toggleToolBar() override {}
    void toggleStatusBar() override {}
    void exitProgram() override {}
};

TEST_F(AccountSetWindows, CommandsOpenTheWindowsWhichCheckTheirRights)
{
    registerAccountSetWindows();
    // Declared before the dispatcher, which is given it by reference, and so destroyed after it.
    HostWithoutMainWindow host;
    mainwindow::CommandDispatcher dispatcher(host);
    // With no rights at all each command must still reach its window, and the refusal's text shows
    // which window answered.
    session::current().op.rights = QString();
    const struct {
        QString command, refusal;
    } commands[] = {
        {u"启用帐套"_s, u"您无“启用帐套”权限！"_s},
        {u"期末结帐"_s, u"您无“月末结帐”权限！\r\n"_s},
        {u"帐务数据初始化(&I)"_s, u"您无“帐务数据初始化”权限！"_s},
        {u"帐套属性"_s, u"您无查看“帐套属性”权限！"_s},
    };
    for (const auto& c : commands) {
        dialogs.answerMessage(ui::vbOK);
        dispatcher.dispatch(c.command);
        EXPECT_EQ(lastMessage().text, c.refusal);
    }

    // With the right the closing dialog opens modally and closes the period.
    session::current().op.rights = u"QMJZ=T"_s;
    const int current = value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt();
    bool pressed = false;
    // Set before dispatch(), which returns only once the modal dialog has closed; the timer fires
    // inside that dialog's own event loop. A dialog of another kind is rejected, so that the test
    // fails on pressed and does not hang.
    QTimer::singleShot(0, [&pressed] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* closing = dynamic_cast<dlgEndPeriod*>(dialog)) {
                pressed = true;
                closing->okButton()->click();
            } else {
                dialog->reject();
            }
        }
    });
    dialogs.answerMessage(ui::vbOK);
    dispatcher.dispatch(u"期末结帐"_s);
    EXPECT_TRUE(pressed);
    // The demo set has 12 periods a year, which is the length nextPeriod() is given.
    EXPECT_EQ(value(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt(),
              nextPeriod(PeriodCode::fromCode(current), 12).code());
    // The registrations would outlast the test, so the four windows are taken out again by name.
    for (const char* name : {"dlgAisBegin", "dlgEndPeriod", "dlgAisInit", "dlgAisInfo"})
        ui::unregisterWindow(QString::fromLatin1(name));
}

} // namespace
} // namespace wy::accountsets
