/*
 * Turns a libpq connection string into a login, and a login into an open connection. Parsing
 * splits the string into two vectors matched by index, puts the password last and builds the shown
 * form without it; a missing password is looked up in a keeper shared by the whole process.
 * Connecting drives libpq's non-blocking handshake with a limit on each wait. Only a connection
 * that is in hands its password to the keeper, where later parses for the same server and login
 * find it.
 */
#include "platform/db/postgres/server_login.h"

#include "platform/db/postgres/postgres_error.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

constexpr std::string_view PasswordKeyword = "password";

// A value in single quotes, its quotes and backslashes escaped, as libpq reads it.
std::string quotedValue(const std::string& value)
{
    // Unescaped, a quote inside the value would end it early: a'b becomes 'a\'b'.
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '\'';
}

// The passwords of the logins opened in this run, by the server and login
// (loginKey): every database of the server opens with the login's password.
class PasswordKeeper {
public:
    static PasswordKeeper& instance()
    {
        static PasswordKeeper keeper;
        return keeper;
    }

    void remember(const QString& login, const std::string& password)
    {
        std::lock_guard lock(guard_);
        passwords_[login] = password;
    }

    std::string find(const QString& login)
    {
        // The result is copied out under the lock, so another thread's remember cannot change the
        // string while it is read. Empty means that none is held.
        std::lock_guard lock(guard_);
        const auto found = passwords_.find(login);
        return found == passwords_.end() ? std::string() : found->second;
    }

private:
    std::mutex guard_;
    std::map<QString, std::string> passwords_;
};

constexpr std::string_view DatabaseKeyword = "dbname";

// The login's keywords but those left out, as a key=value string.
QString shownWithout(const ServerLogin& login, std::string_view leftOut)
{
    std::string shown;
    // The password is skipped whatever leftOut names, so neither the shown text nor a keeper key
    // carries it.
    for (std::size_t i = 0; i < login.keywords.size(); ++i)
        if (login.keywords[i] != PasswordKeyword && login.keywords[i] != leftOut)
            shown += (shown.empty() ? "" : " ") + login.keywords[i] + '=' + quotedValue(login.values[i]);
    return QString::fromStdString(shown);
}

QString shownOf(const ServerLogin& login)
{
    return shownWithout(login, PasswordKeyword);
}

// The server and the login without the database.
QString loginKey(const ServerLogin& login)
{
    // With host h and user u, the databases a and b both give host='h' user='u' in libpq's own
    // order, and so share one password.
    return shownWithout(login, DatabaseKeyword);
}

} // namespace

DbError readServerLogin(const QString& connectionString, ServerLogin& login)
{
    login = {};
    char* failure = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(connectionString.toUtf8().constData(), &failure), &PQconninfoFree);
    if (!options) {
        // libpq quotes the part it could not read, which may be the password.
        PQfreemem(failure);
        return DbError::make(ErrorCategory::Other, u"The server connection string cannot be read."_s,
                             u"不能识别数据库服务器的连接字符串。"_s);
    }
    std::string password;
    // libpq lists the options it knows, with a null val for those the string does not give, and
    // ends the list with a null keyword.
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (!option->val)
            continue;
        if (option->keyword == PasswordKeyword) {
            password = option->val;
            continue;
        }
        login.keywords.emplace_back(option->keyword);
        login.values.emplace_back(option->val);
    }
    login.shown = shownOf(login);
    if (password.empty())
        password = PasswordKeeper::instance().find(loginKey(login));
    // The password goes in as the last pair: keepServerPassword looks for it only there. An empty
    // one counts as none given.
    if (!password.empty()) {
        login.keywords.emplace_back(PasswordKeyword);
        login.values.push_back(password);
    }
    return {};
}

ServerLogin loginToDatabase(const ServerLogin& login, const QString& database)
{
    ServerLogin other = login;
    const auto named = std::find(other.keywords.begin(), other.keywords.end(), DatabaseKeyword);
    if (named == other.keywords.end()) {
        // Before the password, which stays last.
        const auto password = std::find(other.keywords.begin(), other.keywords.end(), PasswordKeyword);
        // The position is taken before the insertion, which invalidates the iterator; the value
        // must land at the same index as its keyword.
        const auto at = password - other.keywords.begin();
        other.keywords.emplace(password, DatabaseKeyword);
        other.values.emplace(other.values.begin() + at, database.toStdString());
    } else {
        other.values[std::size_t(named - other.keywords.begin())] = database.toStdString();
    }
    // The copied text still names the old database, or none.
    other.shown = shownOf(other);
    return other;
}

LoginArrays::LoginArrays(const ServerLogin& login)
{
    for (std::size_t i = 0; i < login.keywords.size(); ++i) {
        keywords.push_back(login.keywords[i].c_str());
        values.push_back(login.values[i].c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
}

void keepServerPassword(const ServerLogin& login)
{
    if (!login.keywords.empty() && login.keywords.back() == PasswordKeyword)
        PasswordKeeper::instance().remember(loginKey(login), login.values.back());
}

int connectTimeoutOf(PGconn* starting)
{
    // PQconninfo reports the options in force on this connection, defaults from the environment
    // and service file included, which the login's own keywords would not show.
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfo(starting), &PQconninfoFree);
    for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option)
        if (std::string_view(option->keyword) == "connect_timeout" && option->val && *option->val)
            return std::atoi(option->val);
    return DefaultConnectTimeout;
}

PGconn* connectServer(const ServerLogin& login)
{
    const LoginArrays arrays(login);
    // The final 0 makes libpq take dbname as a plain name, not expand it as a connection string.
    PGconn* connection = PQconnectStartParams(arrays.keywords.data(), arrays.values.data(), 0);
    if (!connection)
        return nullptr;
    // The server's refusal then names its SQLSTATE, in whatever language it speaks.
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    const int timeout = connectTimeoutOf(connection);
    // poll takes milliseconds, and -1 waits without end: 10 gives 10000, 1 is raised to 2000, 0
    // gives -1. The limit holds for each wait anew, so the whole handshake may take longer.
    const int timeoutMs = timeout > 0 ? std::max(timeout, 2) * 1000 : -1;
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (PQstatus(connection) != CONNECTION_BAD && status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        // The socket is asked for again on each round, as libpq may change it between steps, for
        // instance when it tries another address.
        pollfd socket{PQsocket(connection), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (poll(&socket, 1, timeoutMs) == 0) {
            PQfinish(connection);
            return nullptr;
        }
        status = PQconnectPoll(connection);
    }
    if (PQstatus(connection) == CONNECTION_OK)
        PQsetErrorVerbosity(connection, PQERRORS_DEFAULT);
    return connection;
}

PGconn* connectWithLogin(const ServerLogin& login, DbError& error)
{
    PGconn* connection = connectServer(login);
    if (connection && PQstatus(connection) == CONNECTION_OK) {
        keepServerPassword(login);
        return connection;
    }
    // The error is read before PQfinish frees the connection that holds it; PQfinish accepts null.
    error = errorFromConnect(connection);
    PQfinish(connection);
    return nullptr;
}

} // namespace wy::db
