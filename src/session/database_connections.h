#pragma once
// Opening and closing the program's database connections: the account set and
// POS_CONFIG, each an Access-style connection string over the database the
// workstation's configuration names (a file today), which the layer opens. Failures
// come back as the error description (empty on success), which
// session/windows/connection_failures.h shows.
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::session {

// The connection string of a database file for the dialect word ("ACCESS",
// any letter case; the only dialect of the program). The database password it
// carries is the registry value "DatabasePassword" under the program's key,
// empty unless set (the files are not encrypted).
QString connectionStringFor(const QString& dialect, const QString& dataSource);

// Opens the connection on the file, closing it first when it is open; a
// failing close is reported and nothing is opened.
QString OpenDB(const QString& dialect, db::Connection& connection, const QString& dataSource);

// Closes an open connection; a closed one is left alone.
QString CloseDB(db::Connection& connection);

} // namespace wy::session
