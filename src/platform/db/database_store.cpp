#include "platform/db/database_store.h"

#include "platform/db/connection_string.h"
#include "platform/db/engine/engine_registry.h"

namespace wy::db {

// The store of the engine that opens what the string names, found as
// Connection::open finds it; a string no engine takes is a file's path to
// the engine that makes files, whose own checks then refuse it.
std::unique_ptr<DatabaseStore> databaseStoreOf(const QString& connectionString)
{
    const ConnectionString string = ConnectionString::parse(connectionString).value_or(ConnectionString{});
    const EngineSource source{string.provider, string.dataSource};
    const EngineKind* kind = nullptr;
    if (findEngine(registeredEngines(), source, kind).isError())
        kind = &engineOfRole(registeredEngines(), EngineRole::MakesFiles);
    return kind->store(source.dataSource);
}

std::unique_ptr<DatabaseStore> databaseStoreAt(const QString& configured)
{
    return databaseStoreOf(ConnectionString::forDatabase(configured).toString());
}

} // namespace wy::db
