// A server connection keeps its password to itself yet opens the database
// again through the string it shows; it survives the server's restart,
// idle or in a transaction, telling the operator once; and a login that may
// not install the dialect's functions is told why and who installs them.
#include "db_test_support.h"
#include "own_server.h"
#include "support/pg_test_database.h"

#include "platform/db/connection_string.h"

#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

ConnectionOptions handedOn()
{
    return ConnectionOptions{&makePassThroughDialect};
}

const QString Lost = u"与数据库服务器的连接已断开"_s;

class OwnServerConnection : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new wy::test::OwnServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->failure().isEmpty()) << server_->failure().toStdString(); }

    static wy::test::OwnServer* server_;
};

wy::test::OwnServer* OwnServerConnection::server_ = nullptr;

// Key=value with an escaped quote and space, and the URI form, percent-escaped.
TEST_F(OwnServerConnection, APasswordLoginOpensAgainThroughTheStringItShows)
{
    const QString keyValue = server_->clerkWithoutPassword() + u" password='Sec\\ ret\\'9'"_s;
    QString uri = server_->clerkWithoutPassword();
    const QString host = uri.section(u' ', 0, 0).mid(5);
    uri = u"postgresql://clerk:Sec%20ret%279@/wy?host="_s + host;
    for (const QString& login : {keyValue, uri}) {
        Connection first(handedOn());
        ASSERT_OK(first.openServer(login));
        for (const QString& shown : {first.dataSource(), first.connectionString()}) {
            for (const QString& part : {u"Sec ret"_s, u"Sec\\ ret"_s, u"Sec%20"_s, u"ret'9"_s, u"%279"_s})
                EXPECT_FALSE(shown.contains(part)) << shown.toStdString();
            EXPECT_TRUE(shown.contains(u"clerk"_s)) << shown.toStdString();
        }
        Connection again(handedOn());
        ASSERT_OK(again.open(first.connectionString()));
        EXPECT_EQ(rowsOf(again, u"SELECT current_user"_s), "clerk");
    }
    Connection wrong(handedOn());
    const DbError refused = wrong.openServer(server_->clerkWithoutPassword() + u" password=other"_s);
    EXPECT_TRUE(refused.isError());
    EXPECT_FALSE(refused.description.contains(u"other"_s)) << refused.description.toStdString();
}

TEST_F(OwnServerConnection, ALoginThatMayNotInstallTheFunctionsIsToldWhoInstallsThem)
{
    Connection access;
    const DbError error =
        access.openServer(server_->clerkWithoutPassword() + u" password='"_s + u"Sec ret\\'9"_s + u"'"_s);
    EXPECT_TRUE(error.description.contains(u"所有者"_s)) << error.description.toStdString();
    EXPECT_TRUE(error.description.contains(u"permission denied"_s)) << error.description.toStdString();
}

// The server restarts while one connection is idle and another is in the
// middle of a transaction: each says once that the connection was lost, the
// transaction is gone, and the next statement runs on a new connection.
TEST_F(OwnServerConnection, AConnectionComesBackAfterTheServerRestarts)
{
    Connection idle(handedOn());
    Connection writing(handedOn());
    ASSERT_OK(idle.openServer(server_->superuser()));
    ASSERT_OK(writing.openServer(server_->superuser()));
    ASSERT_OK(idle.execute(u"CREATE TABLE IF NOT EXISTS r (id INTEGER PRIMARY KEY)"_s));
    ASSERT_OK(idle.execute(u"DELETE FROM r"_s));
    ASSERT_OK(writing.beginTrans());
    ASSERT_OK(writing.execute(u"INSERT INTO r VALUES (1)"_s));
    ASSERT_TRUE(server_->restart());

    EXPECT_EQ(writing.execute(u"INSERT INTO r VALUES (2)"_s).description, Lost) << "a write in flight is not done";
    EXPECT_FALSE(writing.inTransaction()) << "the transaction is counted as rolled back";
    EXPECT_OK(writing.rollbackTrans());
    EXPECT_EQ(rowsOf(idle, u"SELECT count(*) FROM r"_s), "error: " + Lost.toStdString());
    for (Connection* connection : {&idle, &writing}) {
        EXPECT_TRUE(connection->isOpen());
        EXPECT_EQ(rowsOf(*connection, u"SELECT count(*) FROM r"_s), "0") << "neither write was done";
    }
    ASSERT_OK(writing.beginTrans());
    ASSERT_OK(writing.execute(u"INSERT INTO r VALUES (3)"_s));
    ASSERT_OK(writing.commitTrans());
    EXPECT_EQ(rowsOf(idle, u"SELECT id FROM r"_s), "3");
}

// A server that stays away: the statement that finds the connection lost
// says so, and each one after it says so with why it is not found again,
// one message each; once the server is back the next statement runs.
TEST_F(OwnServerConnection, AServerThatStaysAwaySaysSoInOneMessage)
{
    Connection connection(handedOn());
    ASSERT_OK(connection.openServer(server_->superuser()));
    ASSERT_TRUE(server_->stop());
    EXPECT_EQ(connection.execute(u"SELECT 1"_s).description, Lost);
    for (int again = 0; again < 2; ++again) {
        const QString said = connection.execute(u"SELECT 1"_s).description;
        EXPECT_TRUE(said.startsWith(Lost + u"：数据库服务器“"_s)) << said.toStdString();
        EXPECT_TRUE(said.contains(u"拒绝连接"_s)) << said.toStdString();
    }
    ASSERT_TRUE(server_->start());
    EXPECT_EQ(rowsOf(connection, u"SELECT 1"_s), "1");
}

// The three forms a password may take never come back in what is shown, nor
// in an error about a string libpq cannot read.
TEST(ServerConnectionString, NeverShowsThePassword)
{
    wy::test::PgTestDatabase server;
    ASSERT_FALSE(server.connectionString().isEmpty());
    QString host; // the socket's folder and port, as a URI's parameters
    for (const QString& part : qEnvironmentVariable("WY_TEST_PG").split(u' '))
        if (part.startsWith(u"host="_s))
            host = part.mid(5) + host;
        else if (part.startsWith(u"port="_s))
            host += u"&"_s + part;
    const QString user = u"user="_s + qEnvironmentVariable("WY_TEST_PG").section(u"user="_s, 1).section(u' ', 0, 0);
    const QString name = server.name();
    struct Case {
        QString login;
        bool opens;
    };
    const Case cases[] = {
        {server.connectionString() + u" password=s3cr3t"_s, true},
        {server.connectionString() + u" password = 's3 cr\\'3t'"_s, true},
        {server.connectionString() + u" password=s3\\ cr3t"_s, true},
        {u"postgresql://%1:s3cr3t@/%2?host=%3"_s.arg(user.mid(5), name, host), true},
        {u"postgresql://%1:s3%zzcr3t@/%2?host=%3"_s.arg(user.mid(5), name, host), false},
        {u"postgresql://%1:s3cr3t@/%2?host=%3&password=s3cr3t"_s.arg(user.mid(5), name, host), true},
    };
    for (const Case& c : cases) {
        Connection conn(handedOn());
        const DbError error = conn.openServer(c.login);
        EXPECT_EQ(error.isError(), !c.opens) << c.login.toStdString() << ": " << error.description.toStdString();
        for (const QString& shown : {conn.dataSource(), conn.connectionString(), error.description, error.jetText})
            EXPECT_FALSE(shown.contains(u"s3"_s) || shown.contains(u"cr3t"_s)) << shown.toStdString();
        if (c.opens) {
            EXPECT_TRUE(conn.dataSource().contains(name)) << conn.dataSource().toStdString();
        }
    }
}

} // namespace
} // namespace wy::db
