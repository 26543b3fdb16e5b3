#include "startup/startup_passes.h"

#include "platform/ui/scripted_dialogs.h"
#include "services/program_info.h"
#include "session/session.h"
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

namespace wy::startup {
namespace {

// Plays the steps from scripts and records what start-up asked for.
class ScriptedSteps : public StartupSteps {
public:
    std::deque<ConfigReading> configs;
    std::deque<QString> loginAnswers;
    std::deque<DbToolOpening> toolOpenings;
    bool settingsLoad = true;

    int logins = 0;
    int toolRuns = 0;
    bool mainWindowOpened = false;
    QStringList loginModes;
    QStringList toolModes;
    QStringList toolOperators; // name|kind|rights while the tool runs

    ConfigReading readWorkstationConfig() override
    {
        EXPECT_FALSE(configs.empty()) << "configuration read once more than scripted";
        ConfigReading next = configs.empty() ? ConfigReading{} : configs.front();
        if (!configs.empty())
            configs.pop_front();
        return next;
    }
    QString runLogin() override
    {
        ++logins;
        loginModes << wy::session::argArray(u"LoginPara").value(1);
        wy::session::argArray(u"LoginPara")[1] = take(loginAnswers);
        return wy::session::argArray(u"LoginPara").value(1);
    }
    DbToolOpening runDbTool() override
    {
        ++toolRuns;
        toolModes << wy::session::argArray(u"DBManPara").value(1);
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
    static QString take(std::deque<QString>& queue)
    {
        EXPECT_FALSE(queue.empty()) << "login run once more than scripted";
        QString next = queue.empty() ? QStringLiteral("CANCEL") : queue.front();
        if (!queue.empty())
            queue.pop_front();
        return next;
    }
};

ConfigReading configured(const QString& database, const QString& dataPath = QStringLiteral("/data"))
{
    ConfigReading reading;
    reading.config = {QStringLiteral("01 "), database, dataPath};
    return reading;
}

const QString programFolder = QStringLiteral("/opt/wuye");

class StartupPasses : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(dialogs.unusedAnswers(), 0); }

    StartupEnd run() { return runStartupPasses(steps, programFolder); }
    void expectOnlyMessage(const QString& text)
    {
        const auto shown = dialogs.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].title, wy::services::AppTitle());
        EXPECT_EQ(shown[0].icon, ui::MsgIcon::Critical);
    }

    ScriptedSteps steps;
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
};

TEST_F(StartupPasses, LoginOkLoadsSettingsAndOpensTheMainWindow)
{
    steps.configs = {configured(QStringLiteral(" wy.ZQ "), QStringLiteral("  "))};
    wy::session::argArray(u"LoginPara")[2] = QStringLiteral("admin");
    wy::session::argArray(u"LoginPara")[3] = QStringLiteral("SERVER=T");
    wy::session::argArray(u"LoginPara")[4] = QStringLiteral("0001");
    wy::session::argArray(u"LoginPara")[8] = QStringLiteral("$argon2id$…");
    steps.loginAnswers = {QStringLiteral("OK")};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_TRUE(steps.mainWindowOpened);
    EXPECT_EQ(steps.loginModes, QStringList{QStringLiteral("后台登录")});
    EXPECT_EQ(steps.toolRuns, 0);
    EXPECT_TRUE(dialogs.messages().empty());

    EXPECT_EQ(wy::session::current().posNo, QStringLiteral("01 ")); // as stored
    EXPECT_EQ(wy::session::current().aisFile, QStringLiteral("wy.ZQ"));
    EXPECT_EQ(wy::session::current().dataPath, programFolder); // blanks count as empty
    EXPECT_EQ(wy::session::current().aisName, QStringLiteral("物业管理帐务"));
    EXPECT_EQ(wy::session::current().op.name, QStringLiteral("admin"));
    EXPECT_EQ(wy::session::current().op.kind, QStringLiteral("B"));
    EXPECT_EQ(wy::session::current().op.rights, QStringLiteral("SERVER=T"));
    EXPECT_EQ(wy::session::current().op.no, QStringLiteral("0001"));
    EXPECT_EQ(wy::session::current().op.password, QStringLiteral("$argon2id$…"));
}

TEST_F(StartupPasses, AdministratorAndAccountSetName)
{
    steps.configs = {configured(QStringLiteral("wy.ZQ"))};
    wy::services::setAppTitle(QStringLiteral("小区收费系统"));
    wy::session::argArray(u"LoginPara")[2] = QStringLiteral("ADMIN");
    wy::session::argArray(u"LoginPara")[5] = QStringLiteral("A");
    steps.loginAnswers = {QStringLiteral("OK")};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(wy::session::current().op.kind, QStringLiteral("A"));
    EXPECT_EQ(wy::session::current().aisName, QStringLiteral("管理帐务"));
    EXPECT_EQ(wy::session::current().dataPath, QStringLiteral("/data"));
}

// An operator named ADMIN stays an operator: the kind comes from the login path.
TEST_F(StartupPasses, OperatorNamedAdminIsNoAdministrator)
{
    steps.configs = {configured(QStringLiteral("wy.ZQ"))};
    wy::session::argArray(u"LoginPara")[2] = QStringLiteral("ADMIN");
    wy::session::argArray(u"LoginPara")[4] = QStringLiteral("0007");
    wy::session::argArray(u"LoginPara")[5] = QStringLiteral("B");
    steps.loginAnswers = {QStringLiteral("OK")};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(wy::session::current().op.name, QStringLiteral("ADMIN"));
    EXPECT_EQ(wy::session::current().op.kind, QStringLiteral("B"));
}

TEST_F(StartupPasses, CancelledLoginEndsWithoutMessage)
{
    steps.configs = {configured(QStringLiteral("wy.ZQ"))};
    steps.loginAnswers = {QStringLiteral("CANCEL")};

    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_EQ(steps.toolRuns, 0);
    EXPECT_FALSE(steps.mainWindowOpened);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, FailedLoginOpensTheToolOnceThenTriesAgain)
{
    steps.configs = {configured(QStringLiteral("old.ZQ")), configured(QStringLiteral("new.ZQ"))};
    steps.loginAnswers = {QStringLiteral("ERROR"), QStringLiteral("OK")};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(steps.logins, 2);
    EXPECT_EQ(steps.toolModes, QStringList{QStringLiteral("连接数据库设置")});
    EXPECT_EQ(steps.toolOperators, QStringList{QStringLiteral("ADMIN|A|SJYSZ=T")});
    EXPECT_EQ(wy::session::current().aisFile, QStringLiteral("new.ZQ"));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, SecondFailedLoginEndsWithoutMessage)
{
    steps.configs = {configured(QStringLiteral("wy.ZQ")), configured(QStringLiteral("wy.ZQ"))};
    steps.loginAnswers = {QStringLiteral("ERROR"), QStringLiteral("ERROR")};

    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_EQ(steps.logins, 2);
    EXPECT_EQ(steps.toolRuns, 1);
    EXPECT_FALSE(steps.mainWindowOpened);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, NoConfiguredDatabaseGoesStraightToTheTool)
{
    steps.configs = {configured(QString()), configured(QStringLiteral("wy.ZQ"))};
    steps.loginAnswers = {QStringLiteral("OK")};

    EXPECT_EQ(run(), StartupEnd::MainWindowOpen);
    EXPECT_EQ(steps.toolRuns, 1);
    EXPECT_EQ(steps.logins, 1);
}

TEST_F(StartupPasses, StillNoDatabaseAfterTheToolEndsWithoutMessage)
{
    steps.configs = {configured(QString()), configured(QStringLiteral("   "))};

    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_EQ(steps.toolRuns, 1);
    EXPECT_EQ(steps.logins, 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, ToolThatCannotStartEndsWithTheStepText)
{
    struct Case {
        QString database;
        QString loginAnswer;
        DbToolOpening opening;
        QString message;
    } cases[] = {
        {QString(), QString(), DbToolOpening::FailedToStart,
         QStringLiteral("没有完成连接数据库设置，程序将退出！\r\n")},
        {QStringLiteral("wy.ZQ"), QStringLiteral("ERROR"), DbToolOpening::FailedToStart,
         QStringLiteral("系统登录失败，程序将退出！\r\n")},
        {QString(), QString(), DbToolOpening::NotAvailable,
         QStringLiteral("没有完成连接数据库设置，程序将退出！\r\n") + dbToolNotAvailableText()},
    };
    for (const Case& c : cases) {
        wy::session::resetSession();
        wy::services::resetProgramLook();
        ui::ScriptedDialogs answers;
        ui::ScopedDialogs answering(answers);
        ScriptedSteps script;
        script.configs = {configured(c.database)};
        if (!c.loginAnswer.isEmpty())
            script.loginAnswers = {c.loginAnswer};
        script.toolOpenings = {c.opening};
        answers.answerMessage(ui::vbOK);

        EXPECT_EQ(runStartupPasses(script, programFolder), StartupEnd::Ended) << c.message.toStdString();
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
    steps.configs = {configured(QStringLiteral("wy.ZQ"))};
    steps.loginAnswers = {QStringLiteral("ERROR")};
    steps.toolOpenings = {DbToolOpening::NotAvailable};
    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_EQ(steps.logins, 1);
    EXPECT_FALSE(steps.mainWindowOpened);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupPasses, SettingsThatDoNotLoadEndStartUp)
{
    steps.configs = {configured(QStringLiteral("wy.ZQ"))};
    steps.loginAnswers = {QStringLiteral("OK")};
    steps.settingsLoad = false;
    dialogs.answerMessage(ui::vbOK);

    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_FALSE(steps.mainWindowOpened);
    expectOnlyMessage(QStringLiteral("调入帐套设置信息失败！\r\n"));
}

TEST_F(StartupPasses, ConfigurationFailures)
{
    ConfigReading ended;
    ended.outcome = ConfigReading::Outcome::Ended;
    steps.configs = {ended};
    EXPECT_EQ(run(), StartupEnd::Ended);
    EXPECT_TRUE(dialogs.messages().empty());

    ConfigReading closeFailed;
    closeFailed.outcome = ConfigReading::Outcome::Failed;
    closeFailed.stepText = QStringLiteral("无法关闭数据库");
    steps.configs = {closeFailed};
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(run(), StartupEnd::Ended);
    expectOnlyMessage(QStringLiteral("无法关闭数据库\r\n"));

    ConfigReading unreadable;
    unreadable.outcome = ConfigReading::Outcome::Unhandled;
    unreadable.errorNumber = -2147217865;
    unreadable.errorDescription = QStringLiteral("找不到表 MMPosSet");
    steps.configs = {unreadable};
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(run(), StartupEnd::Ended);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.contains(u"-2147217865"));
    EXPECT_TRUE(dialogs.messages()[1].text.contains(u"找不到表 MMPosSet"));
    EXPECT_EQ(steps.logins, 0);
}

} // namespace
} // namespace wy::startup
