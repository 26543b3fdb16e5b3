#include "platform/db/database_store.h"

#include "platform/db/connection_string.h"
#include "platform/db/jet/jet_engine.h"
#include "platform/db/jet/jet_store.h"
#include "platform/db/postgres/server_store.h"
#include "platform/db/sqlite/file_store.h"

namespace wy::db {

// The one place a store is chosen: as Connection::open chooses the engine.
std::unique_ptr<DatabaseStore> databaseStoreOf(const QString& connectionString)
{
    const ConnectionString string = ConnectionString::parse(connectionString).value_or(ConnectionString{});
    if (string.namesServer())
        return serverStore(string.dataSource);
    if (isJetDatabase(string.dataSource))
        return jetStore(string.dataSource);
    return fileStore(string.dataSource);
}

std::unique_ptr<DatabaseStore> databaseStoreAt(const QString& configured)
{
    return databaseStoreOf(ConnectionString::forDatabase(configured).toString());
}

} // namespace wy::db
