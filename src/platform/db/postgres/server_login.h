#pragma once
// How a connection reaches its server: a libpq connection string (key=value
// pairs or a postgresql:// URI) read by libpq itself, the password held apart
// from what may be shown. Internal to the layer.
#include "platform/db/db_error.h"

#include <libpq-fe.h>

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace wy::db {

struct ServerLogin {
    // libpq's keywords and their values, the password among them.
    std::vector<std::string> keywords;
    std::vector<std::string> values;
    // The same as a key=value string without the password: to show, to log,
    // and to open the database again in this program.
    QString shown;
};

// Reads a connection string. A string without a password takes the one held
// for its server and login (keepServerPassword), whichever database it names. A string libpq cannot read is an
// error that quotes none of it.
DbError readServerLogin(const QString& connectionString, ServerLogin& login);

// Once a connection made with the login is in: its password is held for this
// run of the program under the string shown less its database, so that the
// string shown opens the database again, and a string naming another
// database of the server with the same login (a restore's new database, the
// server's maintenance database) opens it too, as the password typed at
// start-up. A password the server refused is never held.
void keepServerPassword(const ServerLogin& login);

// How long a connection waits for its server at a time where the
// workstation does not say: a server lost on the network is told as such,
// not waited for without end.
constexpr int DefaultConnectTimeout = 10;

// The wait in seconds of a connection being made: the connect_timeout the
// workstation gives (its connection string, service file or
// PGCONNECT_TIMEOUT; 0 or less waits without end, libpq's least is 2), else
// DefaultConnectTimeout.
int connectTimeoutOf(PGconn* starting);

// Connects with the login (libpq's own password sources too: ~/.pgpass, the
// service file, peer or GSS login). A refusal leaves it CONNECTION_BAD with
// the server's SQLSTATE in its message (errorFromConnect reads it); null when
// the wait ran past its connect timeout, or libpq had no memory.
PGconn* connectServer(const ServerLogin& login);

// The same login on another database of its server.
ServerLogin loginToDatabase(const ServerLogin& login, const QString& database);

// libpq's null-ended keyword and value arrays of a login, valid while the login lives.
struct LoginArrays {
    explicit LoginArrays(const ServerLogin& login);
    std::vector<const char*> keywords;
    std::vector<const char*> values;
};

// A new connection of the login (connectServer), its password held once in;
// null on failure, with error saying why.
PGconn* connectWithLogin(const ServerLogin& login, DbError& error);

} // namespace wy::db
