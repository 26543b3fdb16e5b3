/*
 * Changes an operator's server password in a fixed order: a login that proves the old password,
 * the change itself over a connection opened from the same source, then a login with the new
 * password. The first step that fails ends the run, and Changed is returned after the last login
 * has succeeded.
 */
#include "startup/own_server_password.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/server_reach.h"
#include "platform/db/set_logins.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

db::ServerReach loginWith(const QString& source, const QString& password)
{
    return db::reachServer(source + u" "_s + db::serverSetting(u"password"_s, password));
}

OwnPasswordChange ended(OwnPasswordChange::Outcome outcome, const db::DbError& error = {})
{
    return {outcome, error};
}

} // namespace

OwnPasswordChange changeOwnServerPassword(const QString& source, const QString& oldPassword, const QString& newPassword)
{
    // A login without a password is none: the server keeps no empty one.
    if (newPassword.isEmpty())
        return ended(OwnPasswordChange::Outcome::EmptyPassword);
    const db::ServerReach proof = loginWith(source, oldPassword);
    // Both outcomes mean that the server answered but did not accept the old password as typed,
    // which the operator can correct; other failures keep the server's error.
    if (proof.outcome == db::ServerReach::Outcome::WrongPassword
        || proof.outcome == db::ServerReach::Outcome::PasswordNeeded)
        return ended(OwnPasswordChange::Outcome::WrongOldPassword);
    if (proof.outcome != db::ServerReach::Outcome::Reached)
        return ended(OwnPasswordChange::Outcome::Failed, proof.error);
    // This connection opens with source as it was given, without the typed password added, and
    // comes after the proof so that a wrong old password changes nothing.
    db::Connection own(db::nativeSqlite());
    db::DbError error = own.openServer(source);
    if (!error.isError())
        error = db::changeOwnPassword(own, newPassword);
    (void)own.close(); // its one statement is committed or failed
    if (error.isError())
        return ended(OwnPasswordChange::Outcome::Failed, error);
    // The layer holds the new password from this login on.
    if (const db::ServerReach reach = loginWith(source, newPassword);
        reach.outcome != db::ServerReach::Outcome::Reached)
        return ended(OwnPasswordChange::Outcome::Failed, reach.error);
    return ended(OwnPasswordChange::Outcome::Changed);
}

} // namespace wy::startup
