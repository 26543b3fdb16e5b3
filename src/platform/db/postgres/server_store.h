#pragma once
// The store of a database on a PostgreSQL server: made, dropped and copied
// by the server. Internal to the layer.
#include "platform/db/database_store.h"

namespace wy::db {

// server: the database's libpq connection string.
std::unique_ptr<DatabaseStore> serverStore(const QString& server);

} // namespace wy::db
