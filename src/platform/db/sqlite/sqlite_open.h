#pragma once
// Opening and making SQLite database files: the file's checks (missing, not a
// database, read-only, in a read-only folder), the handle, and the rollback
// journal that several workstations sharing the file need. Internal to the
// layer.
#include "platform/db/engine/engine_registry.h"
#include "platform/db/sqlite/sqlite_engine.h"

#include <QString>

#include <functional>
#include <memory>

namespace wy::db {

enum class FileAccess { ReadOnly, ReadWrite, Memory };

// Opens the database file at path (none for Memory: a private database, gone
// at close); setUp is given the engine before its first read (its busy
// timeout, its interrupt check). A file opened to write that is in WAL mode
// is switched to the rollback journal; one that cannot be is an error.
// Opening never creates a file.
DbError openSqliteFile(const QString& path, FileAccess access, const std::function<void(EngineConnection&)>& setUp,
                       std::unique_ptr<SqliteEngine>& out);

// Creates an empty database file with the new file's permissions
// (new_file_mode.h); fails when the path exists.
DbError createSqliteFile(const QString& path);

// The embedded engine as the registry knows it: it takes any file named by
// its path that no engine before it recognised, and makes the new files and
// the private databases in memory.
const EngineKind& sqliteEngineKind();

} // namespace wy::db
