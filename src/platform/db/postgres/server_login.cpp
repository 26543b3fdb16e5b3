#include "platform/db/postgres/server_login.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

constexpr std::string_view PasswordKeyword = "password";

// A value in single quotes, its quotes and backslashes escaped, as libpq reads it.
std::string quotedValue(const std::string& value)
{
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '\'';
}

// The passwords of the databases opened in this run, by the string shown.
class PasswordKeeper {
public:
    static PasswordKeeper& instance()
    {
        static PasswordKeeper keeper;
        return keeper;
    }

    void remember(const QString& shown, const std::string& password)
    {
        std::lock_guard lock(guard_);
        passwords_[shown] = password;
    }

    std::string find(const QString& shown)
    {
        std::lock_guard lock(guard_);
        const auto found = passwords_.find(shown);
        return found == passwords_.end() ? std::string() : found->second;
    }

private:
    std::mutex guard_;
    std::map<QString, std::string> passwords_;
};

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
    std::string shown;
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (!option->val)
            continue;
        if (option->keyword == PasswordKeyword) {
            password = option->val;
            continue;
        }
        login.keywords.emplace_back(option->keyword);
        login.values.emplace_back(option->val);
        shown += (shown.empty() ? "" : " ") + std::string(option->keyword) + '=' + quotedValue(option->val);
    }
    login.shown = QString::fromStdString(shown);
    if (password.empty())
        password = PasswordKeeper::instance().find(login.shown);
    if (!password.empty()) {
        login.keywords.emplace_back(PasswordKeyword);
        login.values.push_back(password);
    }
    return {};
}

void keepServerPassword(const ServerLogin& login)
{
    if (!login.keywords.empty() && login.keywords.back() == PasswordKeyword)
        PasswordKeeper::instance().remember(login.shown, login.values.back());
}

PGconn* connectServer(const ServerLogin& login)
{
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (std::size_t i = 0; i < login.keywords.size(); ++i) {
        keywords.push_back(login.keywords[i].c_str());
        values.push_back(login.values[i].c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* connection = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (!connection)
        return nullptr;
    // The server's refusal then names its SQLSTATE, in whatever language it speaks.
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    int timeoutMs = -1; // libpq's own default: wait as long as the network does
    for (std::size_t i = 0; i < login.keywords.size(); ++i)
        if (login.keywords[i] == "connect_timeout" && std::atoi(login.values[i].c_str()) > 0)
            timeoutMs = std::max(std::atoi(login.values[i].c_str()), 2) * 1000; // libpq's least
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (PQstatus(connection) != CONNECTION_BAD && status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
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

} // namespace wy::db
