#include "startup/windows/startup_passes.h"
#include "services/text_helpers.h"

#include "platform/text/program_titles.h"
#include "platform/ui/dialogs.h"
#include "services/program_info.h"
#include "session/server_location.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

using services::CrLf;

SetOpening fail(const QString& stepText, const QString& description = {})
{
    ui::criticalMessage(stepText + CrLf + description);
    return SetOpening::Failed;
}

// An error no step handles: its number and description, under the default
// title.
SetOpening endWithUnhandledError(int number, const QString& description)
{
    ui::msgBox(u"实时错误 '%1':"_s.arg(number) + CrLf + CrLf + description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
               text::defaultTitle());
    return SetOpening::Failed;
}

void applyConfig(const WorkstationConfig& config, const QString& programFolder)
{
    session::Session& s = session::current();
    s.posNo = config.posNo;
    s.dataPath = config.dataPath.trimmed();
    if (s.dataPath.isEmpty())
        s.dataPath = programFolder;
    if (const QString file = config.sqlDatabase.trimmed(); !file.isEmpty())
        s.aisFile = file;
    const session::ServerLocation location{config.sqlServer, config.sqlDatabase, config.sqlUser};
    s.server = location.isServer() ? session::serverLogin(location) : QString();
    s.aisName = services::AppTitle().contains(u"物业") ? u"物业管理帐务"_s : u"管理帐务"_s;
}

void takeLoggedInOperator()
{
    const session::ArgArray& login = session::argArray(u"LoginPara");
    session::Operator& op = session::current().op;
    op.name = login.value(2);
    // The login says which row let the operator in; a name proves nothing.
    op.kind = login.value(5) == u"A" ? u"A"_s : u"B"_s;
    op.rights = login.value(3);
    op.no = login.value(4);
    op.password = login.value(8);
    // On a server whose operators log in as themselves, the program works as the operator's own login from now on.
    op.serverLogin = login.value(6);
    if (!op.serverLogin.isEmpty())
        session::current().server = session::serverLoginAs(session::current().server, op.serverLogin);
}

} // namespace

QString dbToolNotAvailableText()
{
    return u"本程序未安装数据库工具。"_s;
}

SetOpening openConfiguredSet(StartupSteps& steps, const QString& programFolder)
{
    // Only what the settings say now names the set: not the one open before.
    session::current().aisFile.clear();
    for (int pass = 0;; ++pass) {
        const ConfigReading reading = steps.readWorkstationConfig();
        switch (reading.outcome) {
        case ConfigReading::Outcome::Ended: return SetOpening::Failed;
        case ConfigReading::Outcome::Failed: return fail(reading.stepText);
        case ConfigReading::Outcome::Unhandled:
            return endWithUnhandledError(reading.errorNumber, reading.errorDescription);
        case ConfigReading::Outcome::Read: break;
        }
        applyConfig(reading.config, programFolder);

        QString toolFailure;
        if (!session::current().aisFile.isEmpty()) {
            if (!session::current().server.isEmpty() && !steps.findServerPassword(reading.config))
                return SetOpening::Ended;
            session::argArray(u"LoginPara")[1] = u"后台登录"_s;
            const QString answer = steps.runLogin();
            if (answer == u"CANCEL")
                return SetOpening::Ended;
            if (answer != u"ERROR") {
                if (answer == u"OK")
                    takeLoggedInOperator();
                break;
            }
            toolFailure = u"系统登录失败，程序将退出！"_s;
        } else {
            toolFailure = u"没有完成连接数据库设置，程序将退出！"_s;
        }

        // The login could not open the account set, or none is configured:
        // once, the operator may correct the connection settings. A login
        // that failed again has said why; a tool left without a set is the
        // operator's choice.
        const bool loginFailed = !session::current().aisFile.isEmpty();
        if (pass >= 1)
            return loginFailed ? SetOpening::Failed : SetOpening::Ended;
        // Nobody has logged in: the tool runs for the built-in administrator,
        // with the one right of the connection settings.
        session::current().op.name = u"ADMIN"_s;
        session::current().op.kind = u"A"_s;
        session::current().op.rights = u"SJYSZ=T"_s;
        session::current().op.password.clear();
        session::argArray(u"DBManPara")[1] = u"连接数据库设置"_s;
        switch (steps.runDbTool()) {
        case DbToolOpening::FailedToStart: return fail(toolFailure);
        case DbToolOpening::NotAvailable:
            // A login that could not open the account set has said why, in
            // full; no second box about a login that was never tried.
            if (loginFailed)
                return SetOpening::Failed;
            return fail(toolFailure, dbToolNotAvailableText());
        case DbToolOpening::Closed: break;
        }
    }

    if (!steps.loadAisSet())
        return fail(u"调入帐套设置信息失败！"_s);
    return SetOpening::Opened;
}

StartupEnd runStartupPasses(StartupSteps& steps, const QString& programFolder)
{
    switch (openConfiguredSet(steps, programFolder)) {
    case SetOpening::Ended: return StartupEnd::Ended;
    case SetOpening::Failed: return StartupEnd::Failed;
    case SetOpening::Opened: break;
    }
    steps.openMainWindow();
    return StartupEnd::MainWindowOpen;
}

} // namespace wy::startup
