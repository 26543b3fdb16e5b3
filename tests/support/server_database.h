#pragma once
// A fresh, uniquely named database on a PostgreSQL server, dropped when the
// object ends, connections still on it included: for the tests and the
// benchmarks that run beside the throwaway server of scripts/pg_test_server.sh.
#include <QString>

namespace wy::test {

class ServerDatabase {
public:
    // server: a libpq connection string to the maintenance database; prefix
    // begins the new database's name; a copy of the database named like
    // (one no one is connected to) when given, else an empty one. A failed
    // step leaves connectionString() empty and says why in failure().
    ServerDatabase(const QString& server, const QString& prefix, const QString& like = {});
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& name() const { return name_; }
    // The server's connection string naming this database instead.
    const QString& connectionString() const { return connectionString_; }
    const QString& failure() const { return failure_; }
    // Drops the database now (the destructor does it otherwise); why it
    // could not, else empty.
    QString drop();

private:
    QString server_;
    QString name_;
    QString connectionString_;
    QString failure_;
};

} // namespace wy::test
