#pragma once
// A fresh, uniquely named database on a PostgreSQL server, dropped when the
// object ends, connections still on it included: for the tests and the
// benchmarks that run beside the throwaway server of scripts/pg_test_server.sh.
#include <QString>

typedef struct pg_conn PGconn;

namespace wy::test {

// What the server answered a statement: its SQLSTATE and message when it
// refused (the login or the statement), else both empty.
struct ServerAnswer {
    QString state;
    QString message;
    bool refused() const { return !state.isEmpty() || !message.isEmpty(); }
};

// A session of its own on the server through libpq alone, as psql would
// open one: the database the string names, logged in as login with the
// password given (the password in the clear only here, in a test).
class LoginSession {
public:
    LoginSession(const QString& connectionString, const QString& login, const QString& password);
    ~LoginSession();
    LoginSession(const LoginSession&) = delete;
    LoginSession& operator=(const LoginSession&) = delete;

    // Why the login was refused; empty once in.
    const ServerAnswer& login() const { return login_; }
    // One statement (or several, as psql -c runs them).
    ServerAnswer run(const QString& sql);

private:
    PGconn* connection_ = nullptr;
    ServerAnswer login_;
};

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
