/*
 * Reads the server's address from the environment and keeps a test's database for as long as its
 * object lives. Failures are recorded with ADD_FAILURE, which does not stop the test, so callers
 * run on with empty texts.
 */
#include "support/pg_test_database.h"

#include <gtest/gtest.h>

namespace wy::test {

using namespace Qt::StringLiterals;

QString pgTestServer()
{
    const QString server = qEnvironmentVariable("WY_TEST_PG");
    if (server.isEmpty())
        ADD_FAILURE() << "WY_TEST_PG is not set: run the tests under scripts/pg_test_server.sh "
                         "(scripts/test.sh does), which starts a PostgreSQL server for them";
    return server;
}

QString overTcp(const QString& connectionString)
{
    const QString tcp = qEnvironmentVariable("WY_TEST_PG_TCP");
    if (tcp.isEmpty()) {
        ADD_FAILURE() << "WY_TEST_PG_TCP is not set: run the tests under scripts/pg_test_server.sh";
        return {};
    }
    // Appended last, so its settings override the same keywords before it, while others stay.
    return connectionString + u' ' + tcp; // libpq takes a keyword's last value
}

PgTestDatabase::PgTestDatabase(const QString& like)
{
    const QString server = pgTestServer();
    // Leaves database_ null: the accessors then give the empty none_, and the destructor drops
    // nothing.
    if (server.isEmpty())
        return;
    database_ = std::make_unique<ServerDatabase>(server, u"wy_test"_s, like);
    if (!database_->failure().isEmpty())
        ADD_FAILURE() << database_->failure().toStdString();
}

PgTestDatabase::~PgTestDatabase()
{
    // Dropped by an explicit call, so that a failure still reaches the test's result.
    if (const QString failure = database_ ? database_->drop() : QString(); !failure.isEmpty())
        ADD_FAILURE() << failure.toStdString();
}

} // namespace wy::test
