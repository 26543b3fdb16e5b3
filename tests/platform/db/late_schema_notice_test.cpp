// A workstation learns of another's change of the schema by a notice the
// server sends its connection between statements. On a busy machine that
// notice may still be on its way when the workstation's next statement names
// what the change made; the statement translates all the same, the names
// read again once a round trip has brought the notice. A relay between the
// workstation and the server holds the notice back until the workstation
// next sends, so that it is still on its way, every time.
#include "db_test_support.h"
#include "support/pg_test_database.h"
#include "support/wait_until.h"

#include "platform/db/connection.h"

#include <QByteArray>
#include <QRegularExpression>

#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

void writeAll(int socket, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(socket, bytes, size);
        if (written <= 0)
            return; // the other side went: its next read tells
        bytes += written;
        size -= std::size_t(written);
    }
}

// Relays each connection made to it on to the server's TCP port, what either
// side sends as it comes; once held, what the server sends the first
// connection unasked waits until that connection sends again.
class HoldingRelay {
public:
    explicit HoldingRelay(int serverPort) : serverPort_(serverPort)
    {
        listening_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(listening_, 8) != 0
            || ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe(wake_) != 0)
            return;
        port_ = ntohs(address.sin_port);
        relaying_ = std::thread([this] { relay(); });
    }
    ~HoldingRelay()
    {
        if (relaying_.joinable()) {
            writeAll(wake_[1], "x", 1);
            relaying_.join();
        }
        for (const Pair& pair : pairs_) {
            ::close(pair.workstation);
            ::close(pair.server);
        }
        for (const int socket : {listening_, wake_[0], wake_[1]})
            if (socket >= 0)
                ::close(socket);
    }
    HoldingRelay(const HoldingRelay&) = delete;
    HoldingRelay& operator=(const HoldingRelay&) = delete;

    // 0 when it could not listen.
    int port() const { return port_; }

    // From now on the bytes the server sends the connection made first (a
    // workstation's own session; the readers it opens for long reads come
    // later, and go on as they come) wait for its next send.
    void hold()
    {
        const std::lock_guard lock(guard_);
        if (!pairs_.empty())
            pairs_.front().holding = true;
    }
    // Whether that connection's bytes wait, and the server has sent some since.
    bool holds()
    {
        const std::lock_guard lock(guard_);
        return !pairs_.empty() && pairs_.front().holding && !pairs_.front().held.isEmpty();
    }

private:
    struct Pair {
        int workstation = -1;
        int server = -1;
        bool holding = false;
        bool gone = false; // shut, no longer watched
        QByteArray held;
    };

    void relay()
    {
        for (;;) {
            std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
            {
                const std::lock_guard lock(guard_);
                for (const Pair& pair : pairs_) { // a pair gone is watched for nothing
                    watched.push_back({pair.gone ? -1 : pair.workstation, POLLIN, 0});
                    watched.push_back({pair.gone ? -1 : pair.server, POLLIN, 0});
                }
            }
            if (::poll(watched.data(), watched.size(), -1) < 0 || watched[0].revents != 0)
                return;
            if (watched[1].revents != 0)
                accept();
            const std::lock_guard lock(guard_);
            for (std::size_t i = 2; i < watched.size(); i += 2) {
                Pair& pair = pairs_[(i - 2) / 2];
                if ((watched[i].revents != 0 && !fromWorkstation(pair))
                    || (watched[i + 1].revents != 0 && !fromServer(pair))) {
                    ::shutdown(pair.workstation, SHUT_RDWR);
                    ::shutdown(pair.server, SHUT_RDWR);
                    pair.gone = true;
                }
            }
        }
    }

    void accept()
    {
        const int workstation = ::accept(listening_, nullptr, nullptr);
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(std::uint16_t(serverPort_));
        if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::shutdown(workstation, SHUT_RDWR);
        const std::lock_guard lock(guard_);
        pairs_.push_back({workstation, server, false, false, {}});
    }

    // False once the side is gone.
    bool fromWorkstation(Pair& pair)
    {
        char bytes[16384];
        const ssize_t read = ::read(pair.workstation, bytes, sizeof bytes);
        if (read <= 0)
            return false;
        writeAll(pair.workstation, pair.held.constData(), std::size_t(pair.held.size()));
        pair.held.clear();
        pair.holding = false;
        writeAll(pair.server, bytes, std::size_t(read));
        return true;
    }
    bool fromServer(Pair& pair)
    {
        char bytes[16384];
        const ssize_t read = ::read(pair.server, bytes, sizeof bytes);
        if (read <= 0)
            return false;
        if (pair.holding)
            pair.held.append(bytes, read);
        else
            writeAll(pair.workstation, bytes, std::size_t(read));
        return true;
    }

    int serverPort_;
    int port_ = 0;
    int listening_ = -1;
    int wake_[2] = {-1, -1};
    std::mutex guard_;
    std::vector<Pair> pairs_; // a pair gone stays until the relay ends
    std::thread relaying_;
};

// The test server's TCP port (WY_TEST_PG_TCP).
int serverPort()
{
    const QRegularExpressionMatch port =
        QRegularExpression(u"port=(\\d+)"_s).match(qEnvironmentVariable("WY_TEST_PG_TCP"));
    return port.hasMatch() ? port.captured(1).toInt() : 0;
}

TEST(LateSchemaNotice, AStatementNamingWhatAnotherConnectionHasJustMadeTranslates)
{
    const struct {
        const char* what;
        std::vector<QString> made;   // before the workstation connects
        QString readFirst;           // the workstation's names, as read before the change
        std::vector<QString> change; // another connection's, in the server's own SQL (the set's owner's way)
        QString named;               // what the workstation runs at once
        std::string rows;
    } cases[] = {
        {"a column added",
         {u"CREATE TABLE t (id integer PRIMARY KEY)"_s, u"INSERT INTO t VALUES (1)"_s},
         u"SELECT id FROM t"_s,
         {u"ALTER TABLE t ADD COLUMN fee integer"_s, u"UPDATE t SET fee = 25"_s},
         u"SELECT fee FROM t"_s,
         "25"},
        {"a table added",
         {u"CREATE TABLE t (id integer PRIMARY KEY)"_s},
         u"SELECT id FROM t"_s,
         {u"CREATE TABLE u (k integer PRIMARY KEY)"_s, u"INSERT INTO u VALUES (7)"_s},
         u"SELECT k FROM u"_s,
         "7"},
        {"a view made again with another column",
         {u"CREATE TABLE t (id integer PRIMARY KEY, fee integer)"_s, u"INSERT INTO t VALUES (1, 3)"_s,
          u"CREATE VIEW v AS SELECT id FROM t"_s},
         u"SELECT id FROM v"_s,
         {u"CREATE OR REPLACE VIEW v AS SELECT id, fee FROM t"_s},
         u"SELECT fee FROM v"_s,
         "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wy::test::PgTestDatabase database;
        Connection other(nativeSqlite());
        ASSERT_OK(other.openServer(database.connectionString()));
        for (const QString& statement : c.made)
            ASSERT_OK(other.execute(Sql::asWritten(statement, Sql::Written::TestPlant{})));
        HoldingRelay relay(serverPort());
        ASSERT_NE(relay.port(), 0);
        Connection workstation;
        ASSERT_OK(workstation.openServer(database.connectionString() + u" host=127.0.0.1 port=%1"_s.arg(relay.port())));
        ASSERT_FALSE(rowsOf(workstation, c.readFirst).starts_with("error"));

        relay.hold();
        for (const QString& statement : c.change)
            ASSERT_OK(other.execute(Sql::asWritten(statement, Sql::Written::TestPlant{})));
        ASSERT_TRUE(wy::test::waitUntil([&] { return relay.holds(); })) << "the server sent no notice";
        EXPECT_EQ(rowsOf(workstation, c.named), c.rows);
        EXPECT_FALSE(relay.holds()) << "the statement went without a round trip";
    }
}

} // namespace
} // namespace wy::db
