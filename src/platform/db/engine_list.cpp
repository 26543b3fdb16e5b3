#include "platform/db/engine/engine_registry.h"
#include "platform/db/jet/jet_engine.h"
#include "platform/db/postgres/postgres_engine.h"
#include "platform/db/sqlite/sqlite_open.h"

namespace wy::db {

std::span<const EngineKind* const> registeredEngines()
{
    // A list rather than objects registering themselves: a static library
    // drops an object nothing names.
    static const EngineKind* const engines[] = {&postgresEngineKind(), &jetEngineKind(), &sqliteEngineKind()};
    static const bool whole = [] {
        const QStringList faults = registryFaults(engines);
        Q_ASSERT_X(faults.isEmpty(), "registeredEngines", qPrintable(faults.join(u"; ")));
        return faults.isEmpty();
    }();
    (void)whole; // checked once, by the assert
    return engines;
}

} // namespace wy::db
