#include "platform/db/postgres/server_login.h"

#include <libpq-fe.h>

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

} // namespace wy::db
