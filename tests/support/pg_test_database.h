#pragma once
// A PostgreSQL database of a test's own, on the throwaway server that scripts/pg_test_server.sh starts
// (scripts/test.sh runs every test under it). Without that server the test fails: it is never skipped.
#include "support/server_database.h"

#include <QString>

#include <memory>

namespace wy::test {

// The server's connection string (WY_TEST_PG: libpq's keyword=value form, naming the maintenance database);
// when the tests run without the server, fails the test and gives an empty text.
QString pgTestServer();

// The same database as the connection string names, reached over TCP at 127.0.0.1 (WY_TEST_PG_TCP), as a
// workstation on another machine reaches it; fails the test and gives an empty text without it.
QString overTcp(const QString& connectionString);

// A fresh, uniquely named database on that server, dropped when the object ends, connections still on it
// included: empty, or a copy of the database named like. A step that fails fails the test and leaves
// connectionString() empty.
class PgTestDatabase {
public:
    explicit PgTestDatabase(const QString& like = {});
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    const QString& name() const { return database_ ? database_->name() : none_; }
    // The server's connection string naming this database instead.
    const QString& connectionString() const { return database_ ? database_->connectionString() : none_; }

private:
    std::unique_ptr<ServerDatabase> database_;
    QString none_;
};

} // namespace wy::test
