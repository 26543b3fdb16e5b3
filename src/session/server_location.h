#pragma once
// Where a workstation's account set lives on a PostgreSQL server, as its
// configuration (MMPosSet) says: FSQL_Server the server, FSQL_Database the
// database, FSQL_User the role. An empty FSQL_Server means a file. The
// password is never part of it: libpq's own sources, the desktop's secret
// store or the operator give it.
#include <QString>

namespace wy::session {

// FSQL_Server: "host", "host:port" ("[v6 address]:port") or "service=name",
// then any libpq settings ("sslmode=require …"), which pass to libpq as
// written.
struct ServerAddress {
    QString host;
    QString port;
    QString service;
    QString settings; // keyword=value … as written, sslmode among them

    bool operator==(const ServerAddress&) const = default;
};

ServerAddress parseServerAddress(const QString& fsqlServer);
// The FSQL_Server text of the address; parseServerAddress reads it back.
QString serverAddressText(const ServerAddress& address);
// The value of one setting among the settings ("sslmode"), empty when absent.
QString serverSettingValue(const ServerAddress& address, const QString& keyword);
// The settings with that one set to value (removed when value is empty).
QString withServerSetting(const QString& settings, const QString& keyword, const QString& value);

struct ServerLocation {
    QString server;   // FSQL_Server
    QString database; // FSQL_Database
    QString user;     // FSQL_User

    bool isServer() const { return !server.trimmed().isEmpty(); }
};

// The libpq connection string of the server and role, without a database
// and without a password: what the session keeps, the database added as it
// opens a set (serverDatabase).
QString serverLogin(const ServerLocation& location);
// The connection string of one database on that server.
QString serverDatabase(const QString& serverLogin, const QString& database);
// The same string logging in as another role (an operator's own login).
QString serverLoginAs(const QString& serverConnection, const QString& user);
// The key of the role's password in the desktop's secret store: the role
// and the server, whichever database it opens.
QString serverSecretKey(const ServerLocation& location);

} // namespace wy::session
