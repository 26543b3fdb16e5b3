/*
 * Finds a password that lets the role into the server, by trying connections and looking at the
 * outcome. Reached and Refused both end the search; any other outcome leads on to the next source,
 * from the bare connection string to the secret store and then to the operator. A separate
 * function takes a password out of the configuration database and puts it into the same store,
 * under the same key that the search reads.
 */
#include "startup/server_password.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/server_reach.h"
#include "platform/db/write_steps.h"
#include "platform/registry/secret_store.h"
#include "services/text_helpers.h"
#include "session/database_connections.h"

using namespace Qt::StringLiterals;

namespace wy::startup {

namespace {

using Outcome = db::ServerReach::Outcome;

// An empty password adds no setting at all, so the first try of findServerPassword runs on the
// source as it stands.
Outcome reachWith(const QString& source, const QString& password)
{
    return db::reachServer(password.isEmpty() ? source : source + u" "_s + db::serverSetting(u"password"_s, password))
        .outcome;
}

} // namespace

ServerPassword findServerPassword(const session::ServerLocation& location, const QString& source,
                                  registry::SecretStore& store, const std::function<QString(const QString&)>& ask)
{
    Outcome reached = reachWith(source, QString());
    if (reached == Outcome::Reached)
        return ServerPassword::Found;
    if (reached == Outcome::Refused)
        return ServerPassword::Refused;
    const QString key = session::serverSecretKey(location);
    const std::optional<QString> remembered = store.read(key);
    if (remembered && !remembered->isEmpty()) {
        reached = reachWith(source, *remembered);
        if (reached == Outcome::Reached)
            return ServerPassword::Found;
        if (reached == Outcome::Refused)
            return ServerPassword::Refused;
    }
    const session::ServerAddress address = session::parseServerAddress(location.server);
    // Both values go in through one arg call, so a "%2" inside the server's name is not replaced
    // by the user. A service name is shown in preference to the host.
    const QString prompt = u"请输入数据库服务器“%1”上用户“%2”的密码："_s.arg(
        address.service.isEmpty() ? address.host : address.service, location.user.trimmed());
    QString typed;
    const ServerPassword found = askServerPassword(source, prompt, remembered.has_value(), ask, typed);
    // The operator chose to remember it; a store that fails only means asking again next time.
    if (found == ServerPassword::Found && remembered)
        store.write(key, typed);
    return found;
}

// On Cancelled typed is empty; on Refused it still holds the last attempt, so use it only after
// Found.
ServerPassword askServerPassword(const QString& source, const QString& prompt, bool wrongBefore,
                                 const std::function<QString(const QString&)>& ask, QString& typed)
{
    for (bool wrong = wrongBefore;;) {
        typed = ask(wrong ? u"密码错误，请重新输入。"_s + services::CrLf + prompt : prompt);
        if (typed.isEmpty())
            return ServerPassword::Cancelled;
        const Outcome reached = reachWith(source, typed);
        if (reached == Outcome::Refused)
            return ServerPassword::Refused;
        if (reached == Outcome::Reached)
            return ServerPassword::Found;
        wrong = true;
    }
}

QString movePasswordOutOfPosConfig(const QString& posConfigPath, const session::ServerLocation& location,
                                   const QString& password, registry::SecretStore& store)
{
    // Stored before the column is emptied, so a configuration that fails to open still has its
    // password. For a location that is no server nothing is stored, but the column is emptied all
    // the same.
    if (location.isServer())
        store.write(session::serverSecretKey(location), password);
    db::Connection posConfig;
    if (const QString opened = session::OpenDB(u"ACCESS"_s, posConfig, posConfigPath); !opened.isEmpty())
        return opened;
    const QString step = u"更新工作端设置表失败。"_s;
    db::WriteSteps steps(posConfig, step, services::CrLf);
    // Empties only rows that still hold this very password; it is passed as a parameter, so quotes
    // in it cannot break the statement.
    steps.run(step, u"UPDATE MMPosSet SET FSQL_Password = '' WHERE FSQL_Password = ?", {password});
    // The result is kept so that the connection can be closed before returning.
    const QString failure = steps.finish(step);
    session::CloseDB(posConfig);
    return failure;
}

} // namespace wy::startup
