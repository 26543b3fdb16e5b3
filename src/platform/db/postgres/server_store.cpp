#include "platform/db/postgres/server_store.h"

#include "platform/db/postgres/postgres_engine.h"
#include "platform/db/postgres/server_replacement.h"
#include "platform/db/server_databases.h"

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

struct ServerWorkClaim final : WorkClaim {
    ServerDatabaseClaim claim;
};

class ServerStore final : public DatabaseStore {
public:
    explicit ServerStore(QString server) : server_(std::move(server)) {}

    bool writable() const override { return true; }
    // The database the string names, without connecting: it may not be made yet.
    DbError name(QString& database) const override
    {
        if (DbError error = namedServerDatabase(server_, database); error.isError())
            return error;
        if (database.isEmpty())
            return DbError::make(ErrorCategory::Other, u"The connection string names no database."_s,
                                 u"连接字符串没有指定数据库。"_s);
        return {};
    }
    DbError beside(const QString& suffix, std::unique_ptr<DatabaseStore>& store) const override
    {
        QString database;
        QString other;
        if (DbError error = name(database); error.isError())
            return error;
        if (DbError error = serverConnectionTo(server_, fittedServerDatabaseName(database, suffix), other);
            error.isError())
            return error;
        store = serverStore(other);
        return {};
    }
    DbError renameTo(const QString& name) override
    {
        QString database;
        if (DbError error = this->name(database); error.isError())
            return error;
        if (DbError error = renameServerDatabase(server_, database, name); error.isError())
            return error;
        return serverConnectionTo(server_, name, server_);
    }
    bool carriesPassword() const override { return db::carriesPassword(server_); }
    DbError exists(bool& exists) override
    {
        exists = false;
        QString database;
        if (DbError error = name(database); error.isError())
            return error;
        return serverDatabaseExists(server_, database, exists);
    }
    bool holdsDatabase() override
    {
        bool there = false;
        return !exists(there).isError() && there;
    }
    // The server checks its own pages: the database is sound when it opens.
    DbError checkIntegrity(const std::function<bool()>&) override
    {
        QString database;
        return serverDatabaseName(server_, database);
    }
    DbError placeRefused() const override
    {
        QString database;
        if (DbError error = name(database); error.isError())
            return error;
        return serverDatabaseRefused(database);
    }
    // Of the encoding and locale of the server's template, as a database made by hand is.
    DbError create() override
    {
        QString database;
        if (DbError error = name(database); error.isError())
            return error;
        return createServerDatabase(server_, database, u"template1"_s);
    }
    DbError drop() override
    {
        QString database;
        if (DbError error = name(database); error.isError())
            return error;
        return dropServerDatabase(server_, database);
    }
    // A set on a server is copied by the program's copy of its rows, above
    // the layer, which builds the copy as the program builds a set.
    DbError copyTo(const QString&, std::uint32_t, CopyCheck, const std::function<bool()>&) override
    {
        return DbError::make(ErrorCategory::Other, u"A database of a server is not copied whole."_s,
                             u"数据库服务器上的数据库不整个复制：帐套由本程序逐行复制。"_s);
    }
    // A copy on the server is made in one transaction of its own: none is left half made.
    void removeAbandonedCopies() override {}
    DbError beginReplacement(const ReplacementNames& names, bool& claimed,
                             std::unique_ptr<DatabaseReplacement>& replacement) override
    {
        return beginServerReplacement(server_, names, claimed, replacement);
    }
    DbError claimWork(const QString& work, bool& claimed, std::unique_ptr<WorkClaim>& claim) override
    {
        auto held = std::make_unique<ServerWorkClaim>();
        if (DbError error = held->claim.takeWork(server_, work, claimed); error.isError() || !claimed) {
            claimed = false;
            return error;
        }
        claim = std::move(held);
        return {};
    }

protected:
    Source source() const override
    {
        const std::string_view provider = postgresEngineKind().provider;
        return {QString::fromUtf8(provider.data(), qsizetype(provider.size())), server_};
    }

private:
    QString server_;
};

} // namespace

std::unique_ptr<DatabaseStore> serverStore(const QString& server)
{
    return std::make_unique<ServerStore>(server);
}

} // namespace wy::db
