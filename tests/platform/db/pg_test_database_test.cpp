// The PostgreSQL test databases: each is a database of its own, apart from the others, gone when it ends even
// with a connection still on it; a run without the test server fails.
#include "support/pg_test_database.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

using PgTestConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

PgTestConnection connectTo(const QString& connectionString)
{
    PgTestConnection connection(PQconnectdb(connectionString.toUtf8().constData()), &PQfinish);
    EXPECT_EQ(PQstatus(connection.get()), CONNECTION_OK) << PQerrorMessage(connection.get());
    return connection;
}

// The first value a statement gives, "" for one that gives no rows, or the server's error.
QString pgValue(PGconn* connection, const char* sql, const QStringList& values = {})
{
    // texts owns the UTF-8 bytes that bound points into, so it has to live until PQexecParams
    // returns.
    QList<QByteArray> texts;
    for (const QString& value : values)
        texts << value.toUtf8();
    std::vector<const char*> bound;
    for (const QByteArray& text : texts)
        bound.push_back(text.constData());
    // The null types leave it to the server to infer each parameter's type, the null lengths are
    // allowed since the values are text, and the last 0 asks for a text result, which is why a
    // boolean arrives as t.
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(connection, sql, int(bound.size()), nullptr, bound.data(), nullptr, nullptr, 0), &PQclear);
    switch (PQresultStatus(result.get())) {
    case PGRES_TUPLES_OK: return PQntuples(result.get()) ? QString::fromUtf8(PQgetvalue(result.get(), 0, 0)) : u""_s;
    case PGRES_COMMAND_OK: return u""_s;
    default: return u"error: "_s + QString::fromUtf8(PQerrorMessage(connection));
    }
}

TEST(PgTestDatabaseTest, DatabasesAreApartAndDroppedAtTheirEnd)
{
    const QString serverString = wy::test::pgTestServer();
    ASSERT_FALSE(serverString.isEmpty());
    const PgTestConnection server = connectTo(serverString);
    ASSERT_EQ(PQstatus(server.get()), CONNECTION_OK);
    QStringList names;
    // Connections on the databases outlive them: a database is dropped with its connections.
    PgTestConnection inFirst(nullptr, &PQfinish);
    PgTestConnection inSecond(nullptr, &PQfinish);
    {
        const wy::test::PgTestDatabase first;
        const wy::test::PgTestDatabase second;
        ASSERT_FALSE(first.connectionString().isEmpty());
        ASSERT_FALSE(second.connectionString().isEmpty());
        names = {first.name(), second.name()};
        EXPECT_NE(names[0], names[1]);

        inFirst = connectTo(first.connectionString());
        inSecond = connectTo(second.connectionString());
        EXPECT_EQ(pgValue(inFirst.get(), "SELECT current_database()"), names[0]);
        EXPECT_EQ(pgValue(inSecond.get(), "SELECT current_database()"), names[1]);
        EXPECT_EQ(pgValue(inFirst.get(), "CREATE TABLE rows_here (n integer)"), u""_s);
        EXPECT_EQ(pgValue(inFirst.get(), "INSERT INTO rows_here VALUES (1)"), u""_s);
        EXPECT_EQ(pgValue(inFirst.get(), "SELECT count(*) FROM rows_here"), u"1"_s);
        // to_regclass gives Null for a name it cannot find instead of raising an error, so t here
        // means that the table made in first is not visible in second.
        EXPECT_EQ(pgValue(inSecond.get(), "SELECT to_regclass('rows_here') IS NULL"), u"t"_s);
        // Asked over the third connection, which is on neither of the two databases and so still
        // works after both are dropped.
        EXPECT_EQ(pgValue(server.get(), "SELECT count(*) FROM pg_database WHERE datname IN ($1, $2)", names), u"2"_s);
    }
    // The count over the same two names falls from 2 to 0 across the closing brace.
    EXPECT_EQ(pgValue(server.get(), "SELECT count(*) FROM pg_database WHERE datname IN ($1, $2)", names), u"0"_s);
}

TEST(PgTestDatabaseTest, WithoutTheServerTheTestFails)
{
    // The variable is kept and put back at the end, since later tests in the same process need it
    // to find the server.
    const QByteArray server = qgetenv("WY_TEST_PG");
    qunsetenv("WY_TEST_PG");
    // EXPECT_NONFATAL_FAILURE passes when the statement raises exactly one non-fatal failure whose
    // message contains the given text, so both the function and the constructor must report the
    // missing server once and name the script that starts it.
    EXPECT_NONFATAL_FAILURE(wy::test::pgTestServer(), "scripts/pg_test_server.sh");
    EXPECT_NONFATAL_FAILURE(wy::test::PgTestDatabase(), "scripts/pg_test_server.sh");
    qputenv("WY_TEST_PG", server);
}

} // namespace
