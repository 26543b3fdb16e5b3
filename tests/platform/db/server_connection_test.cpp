// A server connection keeps its password to itself yet opens the database
// again through the string it shows; it survives the server's restart,
// idle or in a transaction, telling the operator once; a login that may
// not install the dialect's functions is told why and who installs them; a
// refusal is told in the operator's words whatever language the server and
// the program speak; a server that never answers is given up after the
// workstation's timeout, else ten seconds.
#include "db_test_support.h"
#include "own_server.h"
#include "support/chinese_messages.h"
#include "support/pg_test_database.h"
#include "support/scoped_environment.h"

#include "platform/db/connection_string.h"
#include "platform/db/postgres/server_login.h"
#include "platform/db/server_databases.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

ConnectionOptions handedOn()
{
    return ConnectionOptions{&makePassThroughDialect};
}

const QString Lost = u"与数据库服务器的连接已断开"_s;

// The server speaks Chinese, as a server may speak another language than
// its workstations: nothing the program makes of its words may rest on them.
class OwnServerConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new wy::test::OwnServer(u"zh_CN"_s); }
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
    EXPECT_TRUE(error.description.contains(u"public"_s)) << "the server's reason: " << error.description.toStdString();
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
    ASSERT_OK(idle.execute(u"CREATE TABLE IF NOT EXISTS r (id INTEGER PRIMARY KEY)"));
    ASSERT_OK(idle.execute(u"DELETE FROM r"));
    ASSERT_OK(writing.beginTrans());
    ASSERT_OK(writing.execute(u"INSERT INTO r VALUES (1)"));
    ASSERT_TRUE(server_->restart());

    EXPECT_EQ(writing.execute(u"INSERT INTO r VALUES (2)").description, Lost) << "a write in flight is not done";
    EXPECT_FALSE(writing.inTransaction()) << "the transaction is counted as rolled back";
    EXPECT_OK(writing.rollbackTrans());
    EXPECT_EQ(rowsOf(idle, u"SELECT count(*) FROM r"_s), "error: " + Lost.toStdString());
    for (Connection* connection : {&idle, &writing}) {
        EXPECT_TRUE(connection->isOpen());
        EXPECT_EQ(rowsOf(*connection, u"SELECT count(*) FROM r"_s), "0") << "neither write was done";
    }
    ASSERT_OK(writing.beginTrans());
    ASSERT_OK(writing.execute(u"INSERT INTO r VALUES (3)"));
    ASSERT_OK(writing.commitTrans());
    EXPECT_EQ(rowsOf(idle, u"SELECT id FROM r"_s), "3");
}

// A server that stays away: the statement that finds the connection lost
// says so, and each one after it says so with why it is not found again,
// one message each; once the server is back the next statement runs. So in
// either language of the program.
TEST_F(OwnServerConnection, AServerThatStaysAwaySaysSoInOneMessage)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "the process's locale");
        std::optional<wy::test::ChineseMessages> messages;
        if (chinese)
            messages.emplace();
        Connection connection(handedOn());
        ASSERT_OK(connection.openServer(server_->superuser()));
        ASSERT_TRUE(server_->stop());
        EXPECT_EQ(connection.execute(u"SELECT 1").description, Lost);
        for (int again = 0; again < 2; ++again) {
            const QString said = connection.execute(u"SELECT 1").description;
            EXPECT_TRUE(said.startsWith(Lost + u"：数据库服务器“"_s)) << said.toStdString();
            EXPECT_TRUE(said.contains(u"拒绝连接"_s)) << said.toStdString();
        }
        ASSERT_TRUE(server_->start());
        EXPECT_EQ(rowsOf(connection, u"SELECT 1"_s), "1");
    }
}

// The server's refusals (it speaks Chinese) and libpq's own (in the
// program's language) are told by what they are, not by their words.
TEST_F(OwnServerConnection, RefusalsAreToldTheSameInEitherLanguageOfTheProgram)
{
    const QString closed = u"wy_closed"_s;
    ASSERT_OK(dropServerDatabase(server_->superuser(), closed));
    ASSERT_OK(createServerDatabase(server_->superuser(), closed, u"wy"_s));
    {
        Connection owner(handedOn());
        ASSERT_OK(owner.openServer(server_->superuser()));
        ASSERT_OK(owner.execute(u"REVOKE CONNECT ON DATABASE wy_closed FROM PUBLIC"));
    }
    const QString clerk = server_->clerkWithoutPassword() + u" password='Sec ret\\'9'"_s;
    const QString folder = server_->superuser().section(u' ', 0, 0).mid(5);
    const struct {
        const char* name;
        QString login;
        QString said;
    } cases[] = {
        {"no such database", QString(server_->superuser()).replace(u"dbname=wy"_s, u"dbname=wy_none"_s),
         u"数据库服务器上没有数据库“wy_none”。"_s},
        {"wrong password", server_->clerkWithoutPassword() + u" password=wrong"_s,
         u"用户名或密码错误：数据库服务器拒绝了用户“clerk”的登录。"_s},
        {"no right", QString(clerk).replace(u"dbname=wy"_s, u"dbname=wy_closed"_s),
         u"用户“clerk”没有连接数据库“wy_closed”的权限。"_s},
        {"nobody there", QString(server_->superuser()).replace(folder, folder + u"/none"_s),
         u"数据库服务器“%1/none”拒绝连接：端口 5432 上没有数据库服务在运行。"_s.arg(folder)},
    };
    for (const bool chinese : {false, true}) {
        std::optional<wy::test::ChineseMessages> messages;
        if (chinese)
            messages.emplace();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (chinese ? ", Chinese" : ""));
            Connection connection(handedOn());
            EXPECT_EQ(connection.openServer(c.login).description, c.said);
        }
    }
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
        // Another database of the server (a restore's target, which the
        // dump tools are handed on their command line) keeps the login, not
        // the password.
        QString other;
        const DbError aimed = serverConnectionTo(c.login, u"postgres"_s, other);
        EXPECT_EQ(aimed.isError(), !c.opens) << c.login.toStdString();
        if (c.opens) {
            EXPECT_FALSE(carriesPassword(other)) << other.toStdString();
            EXPECT_FALSE(other.contains(u"s3"_s) || other.contains(u"cr3t"_s)) << other.toStdString();
            QString database;
            ASSERT_OK(namedServerDatabase(other, database));
            EXPECT_EQ(database, u"postgres"_s);
        }
    }
}

// A listening socket of 127.0.0.1 that takes no connection in and says
// nothing: a server lost behind a network that still answers.
class SilentServer {
public:
    SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(::listen(socket_, 4), 0);
        EXPECT_EQ(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size), 0);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    QString login() const { return u"host=127.0.0.1 port=%1 user=wy dbname=wy"_s.arg(port_); }

private:
    int socket_;
    int port_ = 0;
};

// The connect timeout is the workstation's where it gives one (its string,
// then its service file, then the environment, as libpq reads them), else ten
// seconds: never a wait without end unless it asks for one.
TEST(ServerConnectTimeout, IsTheWorkstationsElseTenSeconds)
{
    QTemporaryDir folder;
    const QString services = folder.filePath(u"pg_service.conf"_s);
    {
        QFile file(services);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[wy_timeout]\nhost=127.0.0.1\nport=9\nconnect_timeout=5\n[wy_plain]\nhost=127.0.0.1\nport=9\n");
    }
    wy::test::ScopedEnvironment environment;
    environment.set("PGSERVICEFILE", services.toUtf8());
    const QString server = u"host=127.0.0.1 port=9"_s;
    const struct {
        QString login;
        QByteArray environmentTimeout;
        int seconds;
    } cases[] = {
        {server, {}, DefaultConnectTimeout},
        {server + u" connect_timeout=3"_s, "4", 3},
        {server, "4", 4},
        {u"service=wy_timeout"_s, "4", 5},
        {u"service=wy_plain"_s, {}, DefaultConnectTimeout},
        {server + u" connect_timeout=0"_s, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login.toStdString() + " PGCONNECT_TIMEOUT=" + c.environmentTimeout.toStdString());
        environment.set("PGCONNECT_TIMEOUT", c.environmentTimeout);
        ServerLogin login;
        ASSERT_OK(readServerLogin(c.login, login));
        const LoginArrays arrays(login);
        const std::unique_ptr<PGconn, decltype(&PQfinish)> starting(
            PQconnectStartParams(arrays.keywords.data(), arrays.values.data(), 0), &PQfinish);
        EXPECT_EQ(connectTimeoutOf(starting.get()), c.seconds);
    }
    EXPECT_EQ(DefaultConnectTimeout, 10);
}

TEST(ServerConnectTimeout, AServerThatNeverAnswersIsGivenUpWithOneMessage)
{
    const SilentServer silent;
    Connection connection(handedOn());
    const DbError error = connection.openServer(silent.login() + u" connect_timeout=2"_s);
    EXPECT_EQ(error.description, u"连接数据库服务器超时：网络不通，或服务器没有应答。"_s);
}

} // namespace
} // namespace wy::db
