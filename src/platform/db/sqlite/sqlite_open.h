#pragma once
// Opening and making SQLite database files: the file's checks (missing, not a
// database, read-only, in a read-only folder), the handle, and the rollback
// journal that several workstations sharing the file need. Internal to the
// layer.
#include "platform/db/engine/engine_registry.h"
#include "platform/db/sqlite/sqlite_engine.h"

#include <QString>

#include <cstdint>

#include <functional>
#include <memory>

namespace wy::db {

enum class FileAccess { ReadOnly, ReadWrite, Memory };
// How the rollback journal of a file opened to write goes to the disk: a
// record a write as the engine makes them, or gathered (gathered_journal.h,
// for a file whose every page is replaced at once).
enum class JournalWrites { AsMade, Gathered };

// Opens the database file at path (none for Memory: a private database, gone
// at close); setUp is given the engine before its first read (its busy
// timeout, its interrupt check). A file opened to write that is in WAL mode
// is switched to the rollback journal; one that cannot be is an error.
// Opening never creates a file.
DbError openSqliteFile(const QString& path, FileAccess access, const std::function<void(EngineConnection&)>& setUp,
                       std::unique_ptr<SqliteEngine>& out, JournalWrites journal = JournalWrites::AsMade);

// Creates an empty database file with the new file's permissions
// (new_file_mode.h), its header carrying mark as its application id from the
// first write on; fails when the path exists.
DbError createSqliteFile(const QString& path, std::uint32_t mark = 0);

// A file from outside (a backup anyone may have handed the office) is read
// with SQLite's defences for untrusted files: its schema cannot be written
// around the engine's checks, nothing it declares may call a function with
// side effects, and its pages are read, never mapped into memory. Given
// before the engine's first read.
void defendAgainstFile(SqliteEngine& engine);

// The embedded engine as the registry knows it: it takes any file named by
// its path that no engine before it recognised, and makes the new files and
// the private databases in memory.
const EngineKind& sqliteEngineKind();

} // namespace wy::db
