#pragma once
// A database of a server replaced whole: filled in a new database beside it,
// which takes its name by a swap of the two names. Internal to the layer.
#include "platform/db/database_store.h"

namespace wy::db {

// server: the database's libpq connection string.
DbError beginServerReplacement(const QString& server, const ReplacementNames& names, bool& claimed,
                               std::unique_ptr<DatabaseReplacement>& replacement);

} // namespace wy::db
