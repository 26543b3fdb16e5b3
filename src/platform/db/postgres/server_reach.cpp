/*
 * Tries a connection to a server and sorts the result into reached, password needed, wrong
 * password or another failure. The connection is closed on return; what stays is the password,
 * held for later connections once the server has let it in.
 */
#include "platform/db/server_reach.h"

#include "platform/db/postgres/postgres_error.h"
#include "platform/db/postgres/server_login.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace wy::db {

ServerReach reachServer(const QString& serverConnection)
{
    ServerReach reach;
    ServerLogin login;
    if (reach.error = readServerLogin(serverConnection, login); reach.error.isError())
        return reach;
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(connectServer(login), &PQfinish);
    if (connection && PQstatus(connection.get()) == CONNECTION_OK) {
        keepServerPassword(login);
        reach.outcome = ServerReach::Outcome::Reached;
        // Only the part before the first space is kept: "16.2 (Debian)" gives "16.2".
        reach.serverVersion =
            QString::fromUtf8(PQparameterStatus(connection.get(), "server_version")).section(u' ', 0, 0);
        return reach;
    }
    reach.error = errorFromConnect(connection.get());
    // A wrong password is told only when one was sent and refused with 28P01; other failures keep
    // the initial outcome.
    if (connection && PQconnectionNeedsPassword(connection.get()))
        reach.outcome = ServerReach::Outcome::PasswordNeeded;
    else if (connection && PQconnectionUsedPassword(connection.get()) && refusalState(connection.get()) == u"28P01"_s)
        reach.outcome = ServerReach::Outcome::WrongPassword;
    return reach;
}

} // namespace wy::db
