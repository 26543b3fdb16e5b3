#include "startup/startup_passes.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/globals.h"

namespace wy::startup {
namespace {

const QString CrLf = QStringLiteral("\r\n");

StartupEnd fail(const QString& stepText, const QString& description = {})
{
    ui::criticalMessage(stepText + CrLf + description);
    return StartupEnd::Ended;
}

// An error start-up leaves to the runtime: its number and description, under
// the runtime's own title.
StartupEnd endWithUnhandledError(int number, const QString& description)
{
    ui::msgBox(QStringLiteral("实时错误 '%1':").arg(number) + CrLf + CrLf + description, ui::MsgButtons::OK,
               ui::MsgIcon::Critical, ui::globals().ProgramTitle);
    return StartupEnd::Ended;
}

void applyConfig(const WorkstationConfig& config, const QString& programFolder)
{
    ui::Globals& g = ui::globals();
    g.PosNo = config.posNo;
    g.SqlDatabase = config.sqlDatabase.trimmed();
    g.DataPath = config.dataPath.trimmed();
    if (g.DataPath.isEmpty())
        g.DataPath = programFolder;
    if (!g.SqlDatabase.isEmpty())
        g.AisFile = g.SqlDatabase;
    g.AisName = g.AppTitle.contains(u"物业") ? QStringLiteral("物业管理帐务") : QStringLiteral("管理帐务");
}

void takeLoggedInOperator()
{
    ui::Globals& g = ui::globals();
    g.OperatorName = g.LoginPara.value(2);
    // The login says which row let the operator in; a name proves nothing.
    g.OperatorKind = g.LoginPara.value(5) == u"A" ? QStringLiteral("A") : QStringLiteral("B");
    g.OperatorRights = g.LoginPara.value(3);
    g.OperatorNo = g.LoginPara.value(4);
    g.OperatorPassword = g.LoginPara.value(8);
}

} // namespace

QString dbToolNotAvailableText()
{
    return QStringLiteral("本程序未安装数据库工具。");
}

StartupEnd RunStartupPasses(StartupSteps& steps, const QString& programFolder)
{
    ui::Globals& g = ui::globals();
    for (int pass = 0;; ++pass) {
        const ConfigReading reading = steps.readWorkstationConfig();
        switch (reading.outcome) {
        case ConfigReading::Outcome::Ended:
            return StartupEnd::Ended;
        case ConfigReading::Outcome::Failed:
            return fail(reading.stepText);
        case ConfigReading::Outcome::Unhandled:
            return endWithUnhandledError(reading.errorNumber, reading.errorDescription);
        case ConfigReading::Outcome::Read:
            break;
        }
        applyConfig(reading.config, programFolder);

        QString toolFailure;
        if (!g.AisFile.isEmpty()) {
            g.LoginPara[1] = QStringLiteral("后台登录");
            const QString answer = steps.runLogin();
            if (answer == u"CANCEL")
                return StartupEnd::Ended;
            if (answer != u"ERROR") {
                if (answer == u"OK")
                    takeLoggedInOperator();
                break;
            }
            toolFailure = QStringLiteral("系统登录失败，程序将退出！");
        } else {
            toolFailure = QStringLiteral("没有完成连接数据库设置，程序将退出！");
        }

        // The login could not open the account set, or none is configured:
        // once, the operator may correct the connection settings.
        if (pass >= 1)
            return StartupEnd::Ended;
        // Nobody has logged in: the tool runs for the built-in administrator,
        // with the one right of the connection settings.
        g.OperatorName = QStringLiteral("ADMIN");
        g.OperatorKind = QStringLiteral("A");
        g.OperatorRights = QStringLiteral("SJYSZ=T");
        g.OperatorPassword.clear();
        g.DBManPara[1] = QStringLiteral("连接数据库设置");
        switch (steps.runDbTool()) {
        case DbToolOpening::FailedToStart:
            return fail(toolFailure);
        case DbToolOpening::NotAvailable:
            return fail(toolFailure, dbToolNotAvailableText());
        case DbToolOpening::Closed:
            break;
        }
    }

    if (!steps.loadAisSet())
        return fail(QStringLiteral("调入帐套设置信息失败！"));
    steps.openMainWindow();
    return StartupEnd::MainWindowOpen;
}

} // namespace wy::startup
