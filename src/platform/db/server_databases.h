#pragma once
// Whole databases on a PostgreSQL server: made, renamed, dropped, asked who
// is connected, for the server's store (server_store.h): the restores and
// year-end copies of an account set. A database is named by a libpq
// connection string as Connection::openServer takes it; statements about
// other databases run on the server's maintenance database "postgres" with
// the same login.
#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace wy::db {

class ServerConnection;

// The database the string names, as the server calls it.
DbError serverDatabaseName(const QString& serverConnection, QString& name);

// The database the string names as libpq reads it (its service file and
// defaults included), without connecting: for a database not made yet.
DbError namedServerDatabase(const QString& serverConnection, QString& name);

// Whether the string carries a password itself (a command line shows it to
// every user of the machine).
bool carriesPassword(const QString& serverConnection);

// The string naming another database of the same server, with the same login.
DbError serverConnectionTo(const QString& serverConnection, const QString& database, QString& other);

// stem followed by suffix, stem shortened (whole characters) where the
// whole would pass the server's 63 bytes for a name, so that no name is cut
// by the server itself.
QString fittedServerDatabaseName(const QString& stem, const QString& suffix);
// Why no database of the program's may be the one of that name: the server's
// maintenance database (postgres) or a template (template0, template1: every
// database made later by a plain CREATE DATABASE holds what template1 does),
// or a name longer than the server keeps, which it would cut without a word.
DbError serverDatabaseRefused(const QString& database);

DbError serverDatabaseExists(const QString& serverConnection, const QString& database, bool& exists);

// The names of every database of the server.
DbError serverDatabaseNames(const QString& serverConnection, QStringList& names);

// The client connections to the database the string names other than the
// one asking, which is on that database itself: a connection of the program
// closed just before is no longer counted once its close is through, and the
// server's own workers (autovacuum's) are none. database receives the name.
DbError serverDatabaseSessions(const QString& serverConnection, QString& database, int& sessions);

// An empty database of the encoding and locale of the database like.
DbError createServerDatabase(const QString& serverConnection, const QString& database, const QString& like);

// database renamed to replaced and replacement to database, in one transaction:
// both or neither, whenever the program stops. Refused while a client is
// connected to either; autovacuum's workers on them the server ends.
DbError replaceServerDatabase(const QString& serverConnection, const QString& database, const QString& replacement,
                              const QString& replaced);

// database renamed to name; refused by the server while anyone is connected
// to it, or when a database of that name exists.
DbError renameServerDatabase(const QString& serverConnection, const QString& database, const QString& name);

// A claim on the work of replacing one database of the server, which one
// holder at a time has: held by a connection of its own to the maintenance
// database, so that it ends with the holder, a program killed midway too.
class ServerDatabaseClaim {
public:
    ServerDatabaseClaim();
    ~ServerDatabaseClaim();
    ServerDatabaseClaim(const ServerDatabaseClaim&) = delete;
    ServerDatabaseClaim& operator=(const ServerDatabaseClaim&) = delete;

    // taken is false while another holds the claim on database.
    DbError take(const QString& serverConnection, const QString& database, bool& taken);
    // The claim on a piece of work about the database the string names (a
    // word of the program's own), held by a connection of its own to that
    // database itself, which any login that may connect to it can take:
    // taken is false while another holds it.
    DbError takeWork(const QString& serverConnection, const QString& work, bool& taken);

private:
    DbError takeOn(const QString& serverConnection, const QString& database, const char* lock, const std::string& name,
                   bool& taken);

    std::unique_ptr<ServerConnection> holder_;
};

// Drops the database, ending the connections to it.
DbError dropServerDatabase(const QString& serverConnection, const QString& database);

} // namespace wy::db
