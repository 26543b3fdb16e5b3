#pragma once
// An SQLite statement that is finalised when its owner lets it go: the SQLite
// dialect's own statements (reading the schema), which work on the handle
// directly. Internal to the layer.
#include <sqlite3.h>

#include <memory>

namespace wy::db {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

} // namespace wy::db
