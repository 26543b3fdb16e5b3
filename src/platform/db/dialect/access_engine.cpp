/*
 * Finds an engine's Access side by a cross-cast, so the connection object must itself derive from
 * both classes.
 */
#include "platform/db/dialect/access_engine.h"
#include "platform/db/dialect/dialect_error.h"

namespace wy::db::dialect {

AccessEngine& accessEngineOf(EngineConnection& engine)
{
    auto* access = dynamic_cast<AccessEngine*>(&engine);
    if (!access)
        fail(ErrorCategory::Other, "This database engine does not run the Access dialect.");
    return *access;
}

} // namespace wy::db::dialect
