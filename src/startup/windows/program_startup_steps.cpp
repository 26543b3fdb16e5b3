/*
 * Carries out the start-up steps on the configuration database, the secret store and the real
 * windows, while openConfiguredSet decides their order. The configuration comes first, since the
 * password search works on the server, database and user it yields. The login hands its answer
 * back through the session's LoginPara array. The class has no fields of its own, so
 * reopenConfiguredSet can run the same passes on a new object.
 */
#include "startup/windows/program_startup_steps.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/registry/secret_store.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_registry.h"
#include "session/ais_settings.h"
#include "session/database_connections.h"
#include "session/session.h"
#include "session/windows/ais_settings_shown.h"
#include "session/windows/connection_failures.h"
#include "startup/program_folder.h"
#include "startup/server_password.h"
#include "startup/windows/frm_login.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

const QString MainWindowName = u"frmMain"_s;
const QString DbToolName = u"dlgDBMan"_s;

ConfigReading unhandled(const db::DbError& error)
{
    ConfigReading reading;
    reading.outcome = ConfigReading::Outcome::Unhandled;
    reading.errorNumber = error.number;
    reading.errorDescription = error.description;
    return reading;
}

// The first row of MMPosSet; a missing table, column or row is an error.
// FSQL_Password, which an older configuration may hold, is read to be moved.
db::DbError readPosSet(db::Connection& posConfig, WorkstationConfig& config, QString& password)
{
    db::Recordset row;
    db::DbError error = row.open(u"MMPosSet", posConfig, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    if (error.isError())
        return error;
    if (row.eof())
        return db::DbError::make(db::ErrorCategory::Other, u"MMPosSet 中没有记录。"_s);
    // Targets and columns are paired by index, so both lists and the loop's bound of 6 must change
    // together. Index 5 sends FSQL_Password to password, outside config.
    QString* targets[] = {&config.posNo,     &config.sqlDatabase, &config.dataPath,
                          &config.sqlServer, &config.sqlUser,     &password};
    const char* columns[] = {"FPosNo", "FSQL_Database", "FDataPath", "FSQL_Server", "FSQL_User", "FSQL_Password"};
    for (int i = 0; i < 6; ++i) {
        const QString column = QString::fromLatin1(columns[i]);
        // Checked before the value is read, so the error can name the column; the fields before it
        // are already in config by then.
        if (row.fieldIndex(column) < 0)
            return db::DbError::make(db::ErrorCategory::Parameter, u"MMPosSet 中没有列 "_s + column);
        *targets[i] = row.value(column).toText();
    }
    return {};
}

} // namespace

ConfigReading ProgramStartupSteps::readWorkstationConfig()
{
    db::Connection posConfig;
    ConfigReading reading;
    // A non-empty result is the failure, so the outcome is Ended and carries no text.
    if (!session::openDBShowing(u"ACCESS"_s, posConfig, posConfigPath()).isEmpty()) {
        reading.outcome = ConfigReading::Outcome::Ended;
        return reading;
    }
    QString password;
    if (const db::DbError error = readPosSet(posConfig, reading.config, password); error.isError()) {
        session::CloseDB(posConfig);
        return unhandled(error);
    }
    // The connection is closed before the password is moved, as the move is given the file's path
    // and not this connection. If closing fails the move is skipped and the reading fails.
    QString failure = session::CloseDB(posConfig);
    if (failure.isEmpty() && !password.isEmpty()) {
        const session::ServerLocation location{reading.config.sqlServer, reading.config.sqlDatabase,
                                               reading.config.sqlUser};
        failure = movePasswordOutOfPosConfig(posConfigPath(), location, password, registry::secretStore());
    }
    if (!failure.isEmpty()) {
        reading.outcome = ConfigReading::Outcome::Failed;
        reading.stepText = failure;
    }
    return reading;
}

bool ProgramStartupSteps::findServerPassword(const WorkstationConfig& config)
{
    const session::ServerLocation location{config.sqlServer, config.sqlDatabase, config.sqlUser};
    const auto ask = [](const QString& prompt) { return ui::passwordBox(prompt, u"连接数据库服务器"_s); };
    // The source comes from the session, so this config must have been applied there first. Only
    // Cancelled stops the start; any other outcome goes on to the login.
    return startup::findServerPassword(location, session::current().aisSource(), registry::secretStore(), ask)
        != ServerPassword::Cancelled;
}

QString ProgramStartupSteps::runLogin()
{
    ui::openWindow(new frmLogin, ui::ShowAs::Modal);
    // Element 1 serves both ways: openConfiguredSet puts its request there, and after the modal
    // dialog the answer is read from it.
    return session::argArray(u"LoginPara").value(1);
}

DbToolOpening ProgramStartupSteps::runDbTool()
{
    // Tested first, so that a false from openWindowByName below can only mean a registered tool
    // that did not start.
    if (!ui::isWindowRegistered(DbToolName))
        return DbToolOpening::NotAvailable;
    return ui::openWindowByName(DbToolName, ui::ShowAs::Modal) ? DbToolOpening::Closed : DbToolOpening::FailedToStart;
}

bool ProgramStartupSteps::loadAisSet()
{
    return session::LoadAisSet();
}

void ProgramStartupSteps::openMainWindow()
{
    ui::openWindowByName(MainWindowName, ui::ShowAs::Modeless);
}

SetOpening reopenConfiguredSet()
{
    ProgramStartupSteps steps;
    return openConfiguredSet(steps, programFolder());
}

} // namespace wy::startup
