#include "test_database.h"

#include "platform/db/server_tables.h"
#include "support/pg_test_database.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db::test {

namespace {

// The test server's database of this process, made when first asked for,
// with the dialect's functions and types in its public schema, which every
// schema of a test searches after its own.
const QString& serverDatabase()
{
    static const wy::test::PgTestDatabase database;
    static const QString prepared = [] {
        const QString& server = database.connectionString();
        Connection access; // installs the functions, collations and types in the public schema
        return server.isEmpty() || access.openServer(server).isError() ? QString() : server;
    }();
    return prepared;
}

// Makes and drops the schemas of the process's cases on one connection of the
// process: a connection of each case's own cost it a login.
DbError runOnServer(const QString& server, const QString& statement)
{
    static Connection owner(nativeSqlite());
    if (!owner.isOpen()) {
        DbError error = owner.openServer(server);
        if (!error.isError()) // no notice of each table a schema's drop takes
            error = owner.execute(u"SET client_min_messages = warning");
        if (error.isError()) {
            EXPECT_FALSE(owner.close().isError());
            return error;
        }
    }
    return owner.execute(Sql::asWritten(statement, Sql::Written::TestPlant{}));
}

} // namespace

void PrintTo(TestEngine engine, std::ostream* out)
{
    *out << (engine == TestEngine::Sqlite ? "SQLite" : "PostgreSQL");
}

std::string engineName(TestEngine engine)
{
    return engine == TestEngine::Sqlite ? "Sqlite" : "Postgres";
}

const char* notHolding(TestEngine engine, const NotOnServer& reasons, std::string_view row)
{
    if (engine != TestEngine::Postgres || !qEnvironmentVariableIsEmpty("WY_TEST_NOT_YET"))
        return nullptr;
    const auto found = reasons.find(row);
    return found == reasons.end() ? nullptr : found->second;
}

const char* notHolding(TestEngine engine, const NotOnServer& reasons)
{
    const std::string_view name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const char* reason = notHolding(engine, reasons, name);
    return reason ? reason : notHolding(engine, reasons, name.substr(0, name.find('/')));
}

QStringList schemaStatements(TestEngine engine, schema::SchemaScript script)
{
    return engine == TestEngine::Sqlite ? schema::schemaStatements(script) : schema::serverSchemaStatements(script);
}

TestDatabase::TestDatabase(TestEngine engine) : engine_(engine)
{
    if (engine_ == TestEngine::Sqlite) {
        location_ = dir_.filePath(u"test.db"_s);
        if (const DbError error = Connection::createFile(location_); error.isError())
            failure_ = error.description;
        return;
    }
    const QString& server = serverDatabase();
    if (server.isEmpty()) {
        failure_ = u"no database on the test server"_s;
        return;
    }
    static int made = 0;
    schema_ = u"wy_case_%1"_s.arg(++made);
    location_ = server + u" options='-c search_path=%1,public'"_s.arg(schema_);
    if (const DbError error = runOnServer(server, u"CREATE SCHEMA "_s + schema_); error.isError())
        failure_ = error.description;
    else
        made_ = true;
}

TestDatabase::~TestDatabase()
{
    if (made_) {
        EXPECT_FALSE(runOnServer(serverDatabase(), u"DROP SCHEMA "_s + schema_ + u" CASCADE"_s).isError());
    }
}

DbError TestDatabase::open(Connection& connection) const
{
    return engine_ == TestEngine::Sqlite ? connection.openFile(location_) : connection.openServer(location_);
}

DbError TestDatabase::createTables(const QStringList& sqliteStatements)
{
    return run(engine_ == TestEngine::Sqlite ? sqliteStatements : serverTableStatements(sqliteStatements));
}

DbError TestDatabase::createIdTable(int rows)
{
    if (DbError error = createTables({engine_ == TestEngine::Sqlite
                                          ? u"CREATE TABLE t (id INTEGER PRIMARY KEY, s TEXT(10))"_s
                                          : u"CREATE TABLE t (id LONG NOT NULL PRIMARY KEY, s TEXT(10))"_s});
        error.isError())
        return error;
    return run({u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                "INSERT INTO t SELECT i, 'old' FROM c"_s.arg(rows)});
}

DbError TestDatabase::run(const QStringList& statements)
{
    Connection plain(nativeSqlite());
    if (DbError error = open(plain); error.isError())
        return error;
    // One transaction: one write to a file's disk for all the tables.
    if (DbError error = plain.beginTrans(); error.isError())
        return error;
    for (const QString& statement : statements)
        if (DbError error = plain.execute(Sql::asWritten(statement, Sql::Written::TestPlant{})); error.isError()) {
            error.description = statement + u" → "_s + error.description;
            return error;
        }
    return plain.commitTrans();
}

} // namespace wy::db::test
