#include "platform/db/postgres/server_replacement.h"

#include "platform/db/postgres/server_store.h"
#include "platform/db/server_databases.h"

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

DbError inUse()
{
    return DbError::make(ErrorCategory::Locked, u"The database is in use by other connections."_s,
                         u"数据库正被其他连接使用。"_s);
}

// Whether a client other than the asking one is on the database; database receives its name.
DbError refusedWhileInUse(const QString& server, QString& database)
{
    int sessions = 0;
    if (DbError error = serverDatabaseSessions(server, database, sessions); error.isError())
        return error;
    return sessions > 0 ? inUse() : DbError{};
}

// The database's name with the word's suffix, the first of them no database has.
DbError freeName(const QString& server, const QString& database, const ReplacementNames& names, const QString& word,
                 QString& name)
{
    for (int number = 1;; ++number) {
        name = fittedServerDatabaseName(database, names.suffix(word, number));
        bool exists = false;
        if (const DbError error = serverDatabaseExists(server, name, exists); error.isError() || !exists)
            return error;
    }
}

// What replacements of the database stopped midway left: only under the
// claim, which no replacement under way lets go of.
DbError dropStoppedReplacements(const QString& server, const QString& database, const ReplacementNames& names)
{
    QStringList databases;
    DbError error = serverDatabaseNames(server, databases);
    for (const QString& name : std::as_const(databases)) {
        const QString suffix = names.workingSuffixOf(name);
        if (!error.isError() && !suffix.isEmpty() && fittedServerDatabaseName(database, suffix) == name)
            error = dropServerDatabase(server, name);
    }
    return error;
}

class ServerReplacement final : public DatabaseReplacement {
public:
    ServerReplacement(QString server, QString database, ReplacementNames names,
                      std::unique_ptr<ServerDatabaseClaim> claim)
        : server_(std::move(server)), database_(std::move(database)), names_(std::move(names)), claim_(std::move(claim))
    {
    }
    ~ServerReplacement() override
    {
        if (!working_.isEmpty())
            (void)dropServerDatabase(server_, working_); // a failure already told, or none to tell
    }
    ServerReplacement(const ServerReplacement&) = delete;
    ServerReplacement& operator=(const ServerReplacement&) = delete;

    // A new database of the encoding and locale of the one it replaces.
    DbError make()
    {
        QString working;
        if (DbError error = freeName(server_, database_, names_, names_.working, working); error.isError())
            return error;
        if (DbError error = createServerDatabase(server_, working, database_); error.isError())
            return error;
        working_ = working;
        QString place;
        if (DbError error = serverConnectionTo(server_, working_, place); error.isError())
            return error;
        place_ = serverStore(place);
        return {};
    }

    const DatabaseStore& place() const override { return *place_; }

    // Someone may have connected while the place was filled.
    DbError takePlace(QString& replaced, const std::function<DbError()>& confirm, const std::function<bool()>&) override
    {
        if (DbError refused = confirm(); refused.isError())
            return refused;
        QString database;
        if (DbError error = refusedWhileInUse(server_, database); error.isError())
            return error;
        QString replacedName;
        if (DbError error = freeName(server_, database_, names_, names_.replaced, replacedName); error.isError())
            return error;
        // The server refuses the swap while anyone is on either database.
        if (DbError error = replaceServerDatabase(server_, database_, working_, replacedName); error.isError())
            return DbError::make(ErrorCategory::Locked, error.jetText, error.description);
        working_.clear();
        replaced = replacedName;
        return {};
    }

private:
    QString server_;
    QString database_;
    ReplacementNames names_;
    std::unique_ptr<ServerDatabaseClaim> claim_;
    QString working_; // made, not yet in the place
    std::unique_ptr<DatabaseStore> place_;
};

} // namespace

DbError beginServerReplacement(const QString& server, const ReplacementNames& names, bool& claimed,
                               std::unique_ptr<DatabaseReplacement>& replacement)
{
    claimed = false;
    // The claim first, named without connecting to the database: a
    // replacement that asked who is on it first would be met by the other's
    // asking, and each be refused as if a workstation were on it.
    QString database;
    if (DbError error = namedServerDatabase(server, database); error.isError())
        return error;
    if (database.isEmpty())
        return DbError::make(ErrorCategory::Other, u"The connection string names no database."_s,
                             u"连接字符串没有指定数据库。"_s);
    auto claim = std::make_unique<ServerDatabaseClaim>();
    if (DbError error = claim->take(server, database, claimed); error.isError() || !claimed)
        return error;
    if (DbError error = refusedWhileInUse(server, database); error.isError()) {
        claimed = false;
        return error;
    }
    if (DbError error = dropStoppedReplacements(server, database, names); error.isError())
        return error;
    auto made = std::make_unique<ServerReplacement>(server, database, names, std::move(claim));
    if (DbError error = made->make(); error.isError())
        return error;
    replacement = std::move(made);
    return {};
}

} // namespace wy::db
