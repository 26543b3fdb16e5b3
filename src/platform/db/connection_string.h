#pragma once
// The connection string the program builds for each account set:
// "Provider=…;Data Source=<file>;Jet OLEDB:System Database=…;Persist Security
// Info=False;Jet OLEDB:Database Password=<password>". The password is the
// caller's (a setting); SQLite files are not encrypted, so the layer reads
// only the data source from it. A set on a PostgreSQL server has the provider
// "PostgreSQL" and a libpq connection string as its data source.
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
    // names, on the engine that holds it: the path of a file, or a libpq
    // connection string (namesServer).
    static ConnectionString forDatabase(const QString& configured);
    // Whether the text is written in a server engine's own form (a libpq
    // connection string: a postgresql:// URI or keyword=value settings)
    // rather than as a file's path.
    static bool namesServer(const QString& configured);
    QString toString() const;

    // The provider of a database on a server (PostgreSQL), whose data source
    // is the server's connection string; whether this string names one. The
    // engines say which provider and which forms are theirs.
    static QString serverProvider();
    bool namesServer() const;
};

// One libpq setting, keyword='value', its value quoted as libpq reads it.
QString serverSetting(const QString& keyword, const QString& value);

} // namespace wy::db
