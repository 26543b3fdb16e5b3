#pragma once
// The way for the layer's own code outside Connection to reach the SQLite
// core of an open connection: the whole-file copies and the forward-only
// reader. Internal to the layer (the class is Connection's friend).
#include "platform/db/connection.h"
#include "platform/db/engine/connection_core.h"
#include "platform/db/sqlite/sqlite_engine.h"

#include <memory>

namespace wy::db {

class DatabaseCopyAccess {
public:
    static sqlite3* handle(const Connection& connection) { return sqliteHandleOf(connection.core_->engine()); }
    static const std::shared_ptr<ConnectionCore>& core(const Connection& connection) { return connection.core_; }
};

} // namespace wy::db
