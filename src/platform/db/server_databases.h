#pragma once
// Databases on a PostgreSQL server as wholes: whether the one a connection
// string names is there, and making or removing it, asked of the server's
// maintenance database with the same login (a role that may create
// databases, CREATEDB, for the making).
#include "platform/db/db_error.h"

#include <QString>

namespace wy::db {

// Whether the connection string carries a password itself (a command line
// shows it to every user of the machine).
bool carriesPassword(const QString& serverConnection);

// The name of the database the libpq connection string names, its service
// file and libpq's defaults read as a connection reads them.
DbError serverDatabaseName(const QString& serverConnection, QString& name);
DbError serverDatabaseExists(const QString& serverConnection, bool& exists);
// Makes the database, in UTF-8, owned by the login's role.
DbError createServerDatabase(const QString& serverConnection);
// Removes the database; refused by the server while anyone is connected to it.
DbError dropServerDatabase(const QString& serverConnection);

} // namespace wy::db
