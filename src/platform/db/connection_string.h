#pragma once
// The connection string the program builds for each account-set file:
// "Provider=…;Data Source=<file>;Jet OLEDB:System Database=…;Persist Security
// Info=False;Jet OLEDB:Database Password=<password>". The password is the
// caller's (a setting); SQLite files are not encrypted, so the layer reads
// only the data source from it.
#include <QString>

#include <optional>

namespace wy::db {

using namespace Qt::StringLiterals;

struct ConnectionString {
    QString provider = u"Microsoft.Jet.OLEDB.4.0"_s;
    QString dataSource;
    QString systemDatabase;
    QString password;

    // Keys are matched without regard to case; values may be quoted with " or ',
    // that quote doubled inside. toString() quotes where needed, so that any
    // file name comes back unchanged from parse().
    // Nullopt when the text names no data source.
    static std::optional<ConnectionString> parse(const QString& text);
    // The string that opens the database a workstation's configuration
    // names, on the engine that holds it: today the path of a file.
    static ConnectionString forDatabase(const QString& configured);
    QString toString() const;

    // The provider of a database on a PostgreSQL server, whose data source
    // is a libpq connection string; whether this string names one.
    static QString serverProvider() { return u"PostgreSQL"_s; }
    bool namesServer() const { return provider.compare(serverProvider(), Qt::CaseInsensitive) == 0; }
};

} // namespace wy::db
