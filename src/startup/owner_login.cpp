/*
 * Finds the connection string that opens a set as the owner of its database. The source itself
 * serves for a file, for a set without installed logins and for a caller who is the owner already.
 * Otherwise the owner's login is tried without a prompt first, and a password is asked for when
 * that attempt is neither reached nor refused. The unasked variant takes the same path with an
 * empty answer.
 */
#include "startup/owner_login.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/server_reach.h"
#include "platform/db/set_logins.h"
#include "session/server_location.h"

using namespace Qt::StringLiterals;

namespace wy::startup {

OwnerLogin findOwnerLogin(const QString& source, const std::function<QString(const QString&)>& ask)
{
    if (!db::ConnectionString::namesServer(source))
        return {ServerPassword::Found, source, {}};
    db::Connection set;
    QString owner;
    bool holds = false;
    bool callerIsOwner = false;
    db::DbError error = set.openServer(source);
    if (!error.isError())
        error = db::readHoldsSetLogins(set, holds);
    // Without installed logins the owner is not looked up; holds alone then decides that source
    // serves.
    if (!error.isError() && holds)
        error = db::readSetOwner(set, owner, callerIsOwner);
    (void)set.close(); // only read
    if (error.isError())
        return {ServerPassword::Refused, {}, error.description};
    if (!holds || callerIsOwner)
        return {ServerPassword::Found, source, {}};
    const QString ownerSource = session::serverLoginAs(source, owner);
    const db::ServerReach reached = db::reachServer(ownerSource);
    if (reached.outcome == db::ServerReach::Outcome::Reached)
        return {ServerPassword::Found, ownerSource, {}};
    // A refusal ends here, since it is not a matter of the password; the prompt below is for a
    // wrong or missing one.
    if (reached.outcome == db::ServerReach::Outcome::Refused)
        return {ServerPassword::Refused, {}, reached.error.description};
    QString typed;
    const ServerPassword found =
        askServerPassword(ownerSource, u"这一步须由帐套数据库的所有者执行，请输入所有者“%1”的服务器密码："_s.arg(owner),
                          reached.outcome == db::ServerReach::Outcome::WrongPassword, ask, typed);
    // askServerPassword hands back an outcome without the reason, so one more login with the typed
    // password fetches the error text.
    if (found == ServerPassword::Refused)
        return {found,
                {},
                db::reachServer(ownerSource + u" "_s + db::serverSetting(u"password"_s, typed)).error.description};
    return {found, found == ServerPassword::Found ? ownerSource : QString(), {}};
}

std::optional<QString> ownerSourceUnasked(const QString& source)
{
    // The empty answer stands for a cancelled prompt. A refusal gives no source either, and its
    // failure text is dropped.
    const OwnerLogin owner = findOwnerLogin(source, [](const QString&) { return QString(); });
    if (owner.outcome != ServerPassword::Found)
        return std::nullopt;
    return owner.source;
}

} // namespace wy::startup
