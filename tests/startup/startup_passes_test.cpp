/*
 * Drives the start-up passes with scripted steps and scripted dialogs, then checks how start-up
 * ended, what it left in the session and which boxes it showed. A test queues configuration
 * readings, login answers and tool openings; the passes take them from the front while the double
 * records the calls and the session as it stood at that moment. Login data travels through the
 * session's shared LoginPara array: tests fill its entries before the run, and the scripted login
 * puts its answer in entry 1. A box needs its answer queued before the run, and one left over
 * fails the test at tear-down.
 */
#include "startup/windows/startup_passes.h"

#include "platform/ui/scripted_dialogs.h"
#include "services/program_info.h"
#include "session/session.h"
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// Plays the steps from scripts and records what start-up asked for.
class ScriptedSteps : public StartupSteps {
public:
    // One reading is used up per pass, so a test that expects a second pass has to queue two.
    std::deque<ConfigReading> configs;
    // The words a login leaves in LoginPara entry 1; the tests here use OK, CANCEL and ERROR.
    std::deque<QString> loginAnswers;
    // May run out without failing the test, unlike the two queues above: an empty queue means the
    // tool opened and was closed again.
    std::deque<DbToolOpening> toolOpenings;
    bool settingsLoad = true;
    bool serverPasswordFound = true;
    QStringList serverSources; // the set's source when its password was looked for

    int logins = 0;
    int toolRuns = 0;
    bool mainWindowOpened = false;
    // LoginPara entry 1 as the passes set it, noted before the answer overwrites it.
    QStringList loginModes;
    QStringList toolModes;
    QStringList toolOperators; // name|kind|rights while the tool runs

    ConfigReading readWorkstationConfig() override
    {
        // An expectation does not leave the function, so the code below still has to cope with an
        // empty queue: calling front() on one is undefined. The default reading then stands in,
        // and the test is already marked as failed.
        EXPECT_FALSE(configs.empty()) << "configuration read once more than scripted";
        ConfigReading next = configs.empty() ? ConfigReading{} : configs.front();
        if (!configs.empty())
            configs.pop_front();
        return next;
    }
    bool findServerPassword(const WorkstationConfig&) override
    {
        // Noted at the time of the call, which shows that the session already points at the set
        // whose password is wanted.
        serverSources << wy::session::current().aisSource();
        return serverPasswordFound;
    }
    QString runLogin() override
    {
        ++logins;
        // Entry 1 carries the mode in and the answer out, so the mode has to be read before the
        // next line replaces it.
        loginModes << wy::session::argArray(u"LoginPara").value(1);
        wy::session::argArray(u"LoginPara")[1] = take(loginAnswers);
        return wy::session::argArray(u"LoginPara").value(1);
    }
    DbToolOpening runDbTool() override
    {
        ++toolRuns;
        toolModes << wy::session::argArray(u"DBManPara").value(1);
        // Read while the tool runs, because a later login puts its own operator in the session.
        toolOperators << wy::session::current().op.name + u'|' + wy::session::current().op.kind + u'|'
                + wy::session::current().op.rights;
        const DbToolOpening next = toolOpenings.empty() ? DbToolOpening::Closed : toolOpenings.front();
        if (!toolOpenings.empty())
            toolOpenings.pop_front();
        return next;
    }
    bool loadAisSet() override { return settingsLoad; }
    void openMainWindow() override { mainWindowOpened = true; }

private:
    // Takes the front answer. An unscripted login fails the test and answers CANCEL, which ends
    // the start instead of sending it on to the tool and another pass.
    static QString take(std::deque<QString>& queue)
    {
        EXPECT_FALSE(queue.empty()) << "login run once more than scripted";
        QString next = queue.empty() ? u"CANCEL"_s : queue.front();
        if (!queue.empty())
            queue.pop_front();
        return next;
    }
};

// A successful reading of a set kept in a file: the outcome and the server fields keep their
// defaults. The position number ends in a blank on purpose, so that a test can see whether it is
// stored untrimmed.
ConfigReading configured(const QString& database, const QString& dataPath = u"/data"_s)
{
    ConfigReading reading;
    reading.config = {u"01 "_s, database, dataPath};
    return reading;
}

const QString programFolder = u"/opt/wuye"_s;

class StartupPasses : public ::testing::Test {
protected:
    // An answer still queued means that a box the test counted on was not shown.
    void TearDown() override { EXPECT_EQ(dialogs.unusedAnswers(), 0); }

    StartupEnd run() { return runStartupPasses(steps, programFolder); }
    void expectOnlyMessage(const QString& text)
    {
        // The size is asserted because the lines below index the first message. A failed assertion
        // leaves this helper alone; the calling test goes on.
        const auto shown = dialogs.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].title, wy::services::AppTitle());
        EXPECT_EQ(shown[0].icon, ui::MsgIcon::Critical);
    }

    ScriptedSteps steps;
    ui::ScriptedDialogs dialogs;
    // Built on dialogs, so it must be declared after it; members are destroyed in reverse order,
    // which ends the scope while dialogs still exists.
    ui::ScopedDialogs scope{dialogs};
};

TEST_F(StartupPasses, LoginOkLoadsSettingsAndOpensTheMainWindow)
{
    // Blanks around the file name are trimmed, giving "wy.ZQ", and a data path of blanks alone
    // falls back to the program's folder.
    steps.configs = {configured(u" wy.ZQ "_s, u"  "_s)};
    // Entries 2, 3, 4 and 8 become the operator's name, rights, number and password. Entry 5, the
    // kind, is not filled in, and the operator is then expected to be of kind B.
    wy::session::argArray(u"LoginPara")[2] = u"admin"_s;
    wy::session::argArray(u"LoginPara")[3] = u"SERVER=T"_s;
    wy::session::argArray(u"LoginPara")[4] = u"0001"_s;
    wy::session::argArray(u"LoginPara")[8] = u"$argon2id$…"_s;
    steps.loginAnswers = {u"OK"_s};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_TRUE(steps.mainWindowOpened);
    EXPECT_EQ(steps.loginModes, QStringList{u"后台登录"_s});
    EXPECT_EQ(steps.toolRuns, 0);
    EXPECT_TRUE(dialogs.messages().empty());

    EXPECT_EQ(wy::session::current().posNo, u"01 "_s); // as stored
    EXPECT_EQ(wy::session::current().aisFile, u"wy.ZQ"_s);
    EXPECT_EQ(wy::session::current().dataPath, programFolder); // blanks count as empty
    EXPECT_EQ(wy::session::current().aisName, u"物业管理帐务"_s);
    EXPECT_EQ(wy::session::current().op.name, u"admin"_s);
    EXPECT_EQ(wy::session::current().op.kind, u"B"_s);
    EXPECT_EQ(wy::session::current().op.rights, u"SERVER=T"_s);
    EXPECT_EQ(wy::session::current().op.no, u"0001"_s);
    EXPECT_EQ(wy::session::current().op.password, u"$argon2id$…"_s);
}

TEST_F(StartupPasses, AdministratorAndAccountSetName)
{
    steps.configs = {configured(u"wy.ZQ"_s)};
    // The account set's name depends on the program's title: with this one it is 管理帐务, while the
    // test above, which sets no title, expects 物业管理帐务.
    wy::services::setAppTitle(u"小区收费系统"_s);
    wy::session::argArray(u"LoginPara")[2] = u"ADMIN"_s;
    wy::session::argArray(u"LoginPara")[5] = u"A"_s;
    steps.loginAnswers = {u"OK"_s};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(wy::session::current().op.kind, u"A"_s);
    EXPECT_EQ(wy::session::current().aisName, u"管理帐务"_s);
    EXPECT_EQ(wy::session::current().dataPath, u"/data"_s);
}

// An operator named ADMIN stays an operator: the kind comes from the login path.
TEST_F(StartupPasses, OperatorNamedAdminIsNoAdministrator)
{
    steps.configs = {configured(u"wy.ZQ"_s)};
    wy::session::argArray(u"LoginPara")[2] = u"ADMIN"_s;
    wy::session::argArray(u"LoginPara")[4] = u"0007"_s;
    wy::session::argArray(u"LoginPara")[5] = u"B"_s;
    steps.loginAnswers = {u"OK"_s};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(wy::session::current().op.name, u"ADMIN"_s);
    EXPECT_EQ(wy::session::current().op.kind, u"B"_s);
}

// Unlike ERROR, CANCEL does not turn to the database tool, and the end is Ended rather than
// Failed.
TEST_F(StartupPasses, CancelledLoginEndsWithoutMessage)
{
    steps.configs = {configured(u"wy.ZQ"_s)};
    steps.loginAnswers = {u"CANCEL"_s};

    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_EQ(steps.toolRuns, 0);
    EXPECT_FALSE(steps.mainWindowOpened);
    EXPECT_TRUE(dialogs.messages().empty());
}

// A set on a server: its password before each login, on the set the login
// opens; an operator who gives none ends the start as a cancelled login does.
TEST_F(StartupPasses, AServerSetsPasswordComesBeforeEachLogin)
{
    ConfigReading server = configured(u"物业"_s);
    // The port and options are split off the host: "db1:5433 sslmode=require" gives host='db1'
    // port='5433' sslmode=require, followed by the user and the set's name as dbname.
    server.config.sqlServer = u"db1:5433 sslmode=require"_s;
    server.config.sqlUser = u"office"_s;
    // Two readings, because the ERROR below leads through the tool to a second pass, which reads
    // the configuration and looks for the password again.
    steps.configs = {server, server};
    steps.loginAnswers = {u"ERROR"_s, u"OK"_s};
    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    const QString source = u"host='db1' port='5433' sslmode=require user='office' dbname='物业'"_s;
    EXPECT_EQ(steps.serverSources, (QStringList{source, source}));
    EXPECT_EQ(steps.logins, 2);

    // Clears the queues, counts and records between runs; the session and the dialogs carry over.
    steps = {};
    steps.configs = {server};
    steps.serverPasswordFound = false;
    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_EQ(steps.logins, 0);
    EXPECT_TRUE(dialogs.messages().empty());

    steps = {};
    // The session last pointed at a server, so the path expected below also shows that a set in a
    // file replaces the server's source.
    steps.configs = {configured(u"wy.ZQ"_s)};
    steps.loginAnswers = {u"OK"_s};
    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_TRUE(steps.serverSources.isEmpty()) << "a file asks for no password";
    EXPECT_EQ(wy::session::current().aisSource(), u"/data/wy.ZQ"_s);
}

// The running program opens a set again (after a restore, or once the settings name another set) by the same
// passes, without a main window of their own: the set is the one the settings name now, never the one open
// before, and the operator is the one who logs in.
TEST_F(StartupPasses, OpeningTheConfiguredSetAgainReadsTheSettingsAnewAndLogsIn)
{
    struct Case {
        std::deque<ConfigReading> configs;
        std::deque<QString> logins;
        bool settingsLoad;
        SetOpening outcome;
        QString aisFile;
        int toolRuns;
    };
    // An ERROR or a missing database costs one tool run and a second reading. In the third case
    // the login fails on both passes, giving Failed; in the fourth no database is named either
    // time, giving Ended without a login. In the last the login succeeds but the settings do not
    // load.
    const std::vector<Case> cases = {
        {{configured(u"NEW.ZQ"_s)}, {u"OK"_s}, true, SetOpening::Opened, u"NEW.ZQ"_s, 0},
        {{configured(u"NEW.ZQ"_s)}, {u"CANCEL"_s}, true, SetOpening::Ended, u"NEW.ZQ"_s, 0},
        {{configured(u"NEW.ZQ"_s), configured(u"NEW.ZQ"_s)},
         {u"ERROR"_s, u"ERROR"_s},
         true,
         SetOpening::Failed,
         u"NEW.ZQ"_s,
         1},
        {{configured(u""_s), configured(u""_s)}, {}, true, SetOpening::Ended, QString(), 1},
        {{configured(u"NEW.ZQ"_s)}, {u"OK"_s}, false, SetOpening::Failed, u"NEW.ZQ"_s, 0},
    };
    for (const Case& c : cases) {
        steps = {};
        steps.configs = c.configs;
        steps.loginAnswers = c.logins;
        steps.settingsLoad = c.settingsLoad;
        // A stale name shows up in the check below: where the settings name no set, the session
        // must end with an empty file name, not OLD.ZQ.
        wy::session::current().aisFile = u"OLD.ZQ"_s; // the set open before
        wy::session::argArray(u"LoginPara")[2] = u"0002"_s;
        // The failed loading of the settings is the one case with a box; an answer queued for the
        // others would stay unused and fail the tear-down.
        if (!c.settingsLoad)
            dialogs.answerMessage(ui::vbOK);
        EXPECT_EQ(openConfiguredSet(steps, programFolder), c.outcome) << c.aisFile.toStdString();
        EXPECT_FALSE(steps.mainWindowOpened);
        EXPECT_EQ(wy::session::current().aisFile, c.aisFile);
        EXPECT_EQ(steps.toolRuns, c.toolRuns);
        if (c.outcome == SetOpening::Opened) {
            EXPECT_EQ(wy::session::current().op.name, u"0002"_s);
        }
    }
}

TEST_F(StartupPasses, FailedLoginOpensTheToolOnceThenTriesAgain)
{
    // Different names tell the passes apart: ending on new.ZQ shows that the configuration was
    // read again after the tool closed.
    steps.configs = {configured(u"old.ZQ"_s), configured(u"new.ZQ"_s)};
    steps.loginAnswers = {u"ERROR"_s, u"OK"_s};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(steps.logins, 2);
    EXPECT_EQ(steps.toolModes, QStringList{u"连接数据库设置"_s});
    // No login has succeeded yet, so the passes themselves supply the operator the tool runs
    // under.
    EXPECT_EQ(steps.toolOperators, QStringList{u"ADMIN|A|SJYSZ=T"_s});
    EXPECT_EQ(wy::session::current().aisFile, u"new.ZQ"_s);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, SecondFailedLoginEndsWithoutMessage)
{
    steps.configs = {configured(u"wy.ZQ"_s), configured(u"wy.ZQ"_s)};
    steps.loginAnswers = {u"ERROR"_s, u"ERROR"_s};

    EXPECT_EQ(run(), StartupEnd::Failed);
    EXPECT_EQ(steps.logins, 2);
    // The second ERROR does not open the tool again; one visit per start is the limit.
    EXPECT_EQ(steps.toolRuns, 1);
    EXPECT_FALSE(steps.mainWindowOpened);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, NoConfiguredDatabaseGoesStraightToTheTool)
{
    // The first pass stops before its login, so a single login answer serves both passes.
    steps.configs = {configured(QString()), configured(u"wy.ZQ"_s)};
    steps.loginAnswers = {u"OK"_s};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(steps.toolRuns, 1);
    EXPECT_EQ(steps.logins, 1);
}

TEST_F(StartupPasses, StillNoDatabaseAfterTheToolEndsWithoutMessage)
{
    // A null name and one of blanks both count as no database. The second pass then ends the start
    // as Ended, without a login.
    steps.configs = {configured(QString()), configured(u"   "_s)};

    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_EQ(steps.toolRuns, 1);
    EXPECT_EQ(steps.logins, 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, ToolThatCannotStartEndsWithTheStepText)
{
    // The text follows the step that turned to the tool: a missing database or a failed login.
    // Where the tool is not available, its own explanation is added after the line break.
    struct Case {
        QString database;
        QString loginAnswer;
        DbToolOpening opening;
        QString message;
    } cases[] = {
        {QString(), QString(), DbToolOpening::FailedToStart, u"没有完成连接数据库设置，程序将退出！\r\n"_s},
        {u"wy.ZQ"_s, u"ERROR"_s, DbToolOpening::FailedToStart, u"系统登录失败，程序将退出！\r\n"_s},
        {QString(), QString(), DbToolOpening::NotAvailable,
         u"没有完成连接数据库设置，程序将退出！\r\n"_s + dbToolNotAvailableText()},
    };
    for (const Case& c : cases) {
        // The cases share one test, so the session and the program's look are reset by hand.
        // Dialogs and steps of the case's own let the message count start from zero each time.
        wy::session::resetSession();
        wy::services::resetProgramLook();
        ui::ScriptedDialogs answers;
        ui::ScopedDialogs answering(answers);
        ScriptedSteps script;
        // One reading is enough: a tool that did not open leads to no second pass, and another
        // reading would fail the test.
        script.configs = {configured(c.database)};
        if (!c.loginAnswer.isEmpty())
            script.loginAnswers = {c.loginAnswer};
        script.toolOpenings = {c.opening};
        answers.answerMessage(ui::vbOK);

        EXPECT_EQ(runStartupPasses(script, programFolder), StartupEnd::Failed) << c.message.toStdString();
        EXPECT_EQ(script.toolRuns, 1);
        EXPECT_FALSE(script.mainWindowOpened);
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages()[0].text, c.message);
        EXPECT_EQ(answers.messages()[0].icon, ui::MsgIcon::Critical);
    }
}

// The login has shown why it could not open the account set; without a
// database tool to turn to, start-up ends without a box of its own.
TEST_F(StartupPasses, AFailedLoginWithoutTheToolEndsWithoutASecondMessage)
{
    steps.configs = {configured(u"wy.ZQ"_s)};
    steps.loginAnswers = {u"ERROR"_s};
    // The same opening shows a box in the last case of the test above, where no login had run.
    // Here no answer is queued, since none may be needed.
    steps.toolOpenings = {DbToolOpening::NotAvailable};
    EXPECT_EQ(run(), StartupEnd::Failed);
    EXPECT_EQ(steps.logins, 1);
    EXPECT_FALSE(steps.mainWindowOpened);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, SettingsThatDoNotLoadEndStartUp)
{
    steps.configs = {configured(u"wy.ZQ"_s)};
    steps.loginAnswers = {u"OK"_s};
    steps.settingsLoad = false;
    // The box is answered in advance; the login has succeeded by then, yet the main window must
    // stay closed.
    dialogs.answerMessage(ui::vbOK);

    EXPECT_EQ(run(), StartupEnd::Failed);
    EXPECT_FALSE(steps.mainWindowOpened);
    expectOnlyMessage(u"调入帐套设置信息失败！\r\n"_s);
}

// Three runs on one fixture: steps and dialogs are not reset between them, so messages add up. The
// first run shows none, which is why the second can still expect a single one.
TEST_F(StartupPasses, ConfigurationFailures)
{
    ConfigReading ended;
    // A reading that Ended makes the start Failed, not Ended, and shows no box.
    ended.outcome = ConfigReading::Outcome::Ended;
    steps.configs = {ended};
    EXPECT_EQ(run(), StartupEnd::Failed);
    EXPECT_TRUE(dialogs.messages().empty());

    ConfigReading closeFailed;
    closeFailed.outcome = ConfigReading::Outcome::Failed;
    // The step's text is shown as it stands with a line break added.
    closeFailed.stepText = u"无法关闭数据库"_s;
    steps.configs = {closeFailed};
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(run(), StartupEnd::Failed);
    expectOnlyMessage(u"无法关闭数据库\r\n"_s);

    ConfigReading unreadable;
    unreadable.outcome = ConfigReading::Outcome::Unhandled;
    // Both the number and the description have to reach the user, the number in decimal with its
    // sign.
    unreadable.errorNumber = -2147217865;
    unreadable.errorDescription = u"找不到表 MMPosSet"_s;
    steps.configs = {unreadable};
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(run(), StartupEnd::Failed);
    // The second run's message is still in the list, so this run's is at index 1.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.contains(u"-2147217865"));
    EXPECT_TRUE(dialogs.messages()[1].text.contains(u"找不到表 MMPosSet"));
    // Counts over all three runs: none of these failures gets as far as a login.
    EXPECT_EQ(steps.logins, 0);
}

} // namespace
} // namespace wy::startup
