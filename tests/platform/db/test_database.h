#pragma once
// A fresh database of either engine for a test of the layer: an SQLite file
// in a folder of its own, or on the test server (scripts/pg_test_server.sh) a
// schema of its own in the database of the process, which every connection
// opened on it searches first; dropped at the end. Tables are written once, in
// SQLite's form of the template's scripts, and made in the engine's form.
#include "platform/db/connection.h"
#include "schema/schema_scripts.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace wy::db::test {

enum class TestEngine { Sqlite, Postgres };

void PrintTo(TestEngine engine, std::ostream* out);
// "Sqlite" or "Postgres", for the names of parametrised tests.
std::string engineName(TestEngine engine);

// The tests of a file that do not hold on PostgreSQL yet, by name, each with
// the reason.
using NotOnServer = std::map<std::string_view, const char*>;

// The reason the running test does not hold on the engine, found in reasons by
// its whole name ("Test/Parameters") or by the test's alone; null where it
// holds, and with WY_TEST_NOT_YET set, which runs them all to see which hold.
const char* notHolding(TestEngine engine, const NotOnServer& reasons);
// The same for a row of a table, by its name.
const char* notHolding(TestEngine engine, const NotOnServer& reasons, std::string_view row);

class TestDatabase {
public:
    explicit TestDatabase(TestEngine engine = TestEngine::Sqlite);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    TestEngine engine() const { return engine_; }
    // Why the database could not be made; empty when it is there.
    const QString& failure() const { return failure_; }
    // The file's path, or the server's connection string naming the schema:
    // what Connection::openFile or openServer takes, and the worker processes.
    const QString& location() const { return location_; }
    // Opens the connection on the database, with its own dialect.
    DbError open(Connection& connection) const;
    // Makes tables of the template's form (SQLite's declared types, COLLATE
    // NOCASE) in the engine's form, straight through the engine.
    DbError createTables(const QStringList& sqliteStatements);
    // Runs the engine's own statements as they stand, in one transaction.
    DbError run(const QStringList& statements);
    // A table t of the ids 1 to rows, the key, each with s 'old'.
    DbError createIdTable(int rows);

private:
    TestEngine engine_;
    QTemporaryDir dir_;
    QString location_;
    QString failure_;
    QString schema_;    // on the server
    bool made_ = false; // the server schema, dropped at the end
};

// A script of the template in the engine's form.
QStringList schemaStatements(TestEngine engine, schema::SchemaScript script);

} // namespace wy::db::test
