#pragma once
// The store of a database that is an SQLite file: copies are files beside
// it, made through the online backup. Internal to the layer.
#include "platform/db/database_store.h"

namespace wy::db {

std::unique_ptr<DatabaseStore> fileStore(const QString& path);

} // namespace wy::db
