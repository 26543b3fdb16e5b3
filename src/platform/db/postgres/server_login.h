#pragma once
// How a connection reaches its server: a libpq connection string (key=value
// pairs or a postgresql:// URI) read by libpq itself, the password kept apart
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

// Reads a connection string. A password in it is remembered for this run of
// the program under the string shown, so that the string shown opens the
// database again; a string without one takes the one remembered for it. A
// string libpq cannot read is an error that quotes none of it.
DbError readServerLogin(const QString& connectionString, ServerLogin& login);

// The same login on another database of its server, its password (if any)
// remembered for the new string shown.
ServerLogin loginToDatabase(const ServerLogin& login, const QString& database);

// A new connection of the login; null on failure, with error saying why in
// the server's words.
PGconn* connectWithLogin(const ServerLogin& login, DbError& error);

// The value of one keyword; empty when the login does not set it.
std::string loginValue(const ServerLogin& login, std::string_view keyword);

} // namespace wy::db
