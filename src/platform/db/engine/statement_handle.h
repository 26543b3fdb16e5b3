#pragma once
// An SQLite statement that is finalised when its owner lets it go. Internal
// to the layer; the connection and the dialect both hold their statements so.
#include <sqlite3.h>

#include <memory>

namespace wy::db {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

} // namespace wy::db
