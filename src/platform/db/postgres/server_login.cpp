#include "platform/db/postgres/server_login.h"

#include <libpq-fe.h>

#include <algorithm>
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

QString shownOf(const ServerLogin& login)
{
    std::string shown;
    for (std::size_t i = 0; i < login.keywords.size(); ++i)
        if (login.keywords[i] != PasswordKeyword)
            shown += (shown.empty() ? "" : " ") + login.keywords[i] + '=' + quotedValue(login.values[i]);
    return QString::fromStdString(shown);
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
    PasswordKeeper& keeper = PasswordKeeper::instance();
    if (!password.empty())
        keeper.remember(login.shown, password);
    else
        password = keeper.find(login.shown);
    if (!password.empty()) {
        login.keywords.emplace_back(PasswordKeyword);
        login.values.push_back(password);
    }
    return {};
}

ServerLogin loginToDatabase(const ServerLogin& login, const QString& database)
{
    constexpr std::string_view DatabaseKeyword = "dbname";
    ServerLogin other = login;
    const auto named = std::find(other.keywords.begin(), other.keywords.end(), DatabaseKeyword);
    if (named == other.keywords.end()) {
        // Before the password, which stays last.
        const auto password = std::find(other.keywords.begin(), other.keywords.end(), PasswordKeyword);
        const auto at = password - other.keywords.begin();
        other.keywords.emplace(password, DatabaseKeyword);
        other.values.emplace(other.values.begin() + at, database.toStdString());
    } else {
        other.values[std::size_t(named - other.keywords.begin())] = database.toStdString();
    }
    other.shown = shownOf(other);
    if (const std::string password = loginValue(other, PasswordKeyword); !password.empty())
        PasswordKeeper::instance().remember(other.shown, password);
    return other;
}

PGconn* connectWithLogin(const ServerLogin& login, DbError& error)
{
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (std::size_t i = 0; i < login.keywords.size(); ++i) {
        keywords.push_back(login.keywords[i].c_str());
        values.push_back(login.values[i].c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
    if (connection && PQstatus(connection) == CONNECTION_OK)
        return connection;
    const QString why = QString::fromUtf8(connection ? PQerrorMessage(connection) : "").trimmed();
    PQfinish(connection);
    error = DbError::make(ErrorCategory::Other, u"Could not connect to the database server (%1)."_s.arg(why),
                          u"不能连接数据库服务器：%1"_s.arg(why));
    return nullptr;
}

std::string loginValue(const ServerLogin& login, std::string_view keyword)
{
    const auto found = std::find(login.keywords.begin(), login.keywords.end(), keyword);
    return found == login.keywords.end() ? std::string() : login.values[std::size_t(found - login.keywords.begin())];
}

} // namespace wy::db
