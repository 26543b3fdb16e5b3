#pragma once
// The store of a Jet file: only read, so it answers what it is and whether
// it opens, and refuses everything that would write. Internal to the layer.
#include "platform/db/database_store.h"

namespace wy::db {

std::unique_ptr<DatabaseStore> jetStore(const QString& path);

} // namespace wy::db
