#pragma once
// Whether a database on a PostgreSQL server can be reached, before anything
// is opened on it: the password sources of a workstation are tried in turn,
// and the database tool tests a connection, through it.
#include "platform/db/db_error.h"

#include <QString>

namespace wy::db {

struct ServerReach {
    enum class Outcome {
        Reached,
        PasswordNeeded, // the server asks for a password, and libpq's own sources have none
        WrongPassword,  // the server refused the password given
        Refused,        // no such host, nobody listening, no such database, no right…
    };
    Outcome outcome = Outcome::Refused;
    QString serverVersion; // "15.4", as the server gives it
    DbError error;         // what the operator reads when it was not reached
};

// Connects to the server a libpq connection string names (its password, if
// any, besides ~/.pgpass, the service file and peer or GSS login) and leaves
// again. A password it reached the server with opens the database again in
// this run, as Connection::openServer's does.
ServerReach reachServer(const QString& serverConnection);

} // namespace wy::db
