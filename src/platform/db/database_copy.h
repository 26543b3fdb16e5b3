#pragma once
// Whole-file copies of a database that other workstations may be using: the
// copy is one consistent snapshot even while others write, its bytes read
// under the database's read lock through the engine's own file handle (a
// descriptor of the program's own, closed, would let go of every lock the
// process holds on the file), and a database is replaced under its own write
// lock through SQLite's online backup, so nobody ever reads a half-copied
// file.
#include "platform/db/db_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace wy::db {

// Copies the database at sourcePath into targetPath, replacing a file there.
// The source's read is held only while its pages are read, not while the
// copy goes to the disk or is checked.
// The copy is built under a temporary name beside the target, checked with
// PRAGMA integrity_check and only then moved into place; on any failure the
// temporary file is removed and an earlier target stays as it was. A missing
// source is an error: nothing is created in its place.
// A copy made with a mark carries it in its header (applicationIdOf) before
// it takes its name. Unchecked, the copy takes its name without the check,
// which its caller then makes (checkDatabaseIntegrity) beside other work.
// interrupted, where given, is asked as the pages are copied and checked:
// true stops the copy with ErrorCategory::Interrupted, leaving nothing.
DbError backupDatabaseFile(const QString& sourcePath, const QString& targetPath, int busyTimeoutMs = 10000,
                           std::uint32_t mark = 0, bool checked = true, const std::function<bool()>& interrupted = {});

// Replaces the content of the database at targetPath with that of
// sourcePath. An existing database at target is written through SQLite
// itself, under its write lock and its own journal: when another connection
// holds the file (a reading or writing transaction) for longer than
// busyTimeoutMs the result is a Locked error and the target is unchanged. A
// missing target, or a file there that is no database, is built beside its
// place and moved there; a journal left behind by a former file of that name
// is removed first, so that it is never applied to the new one.
// confirm, where given, is asked before the target changes for good: with
// every page of the source but the last written into the existing database's
// file, its journal keeping the pages they replace synced before them (a
// program killed there leaves the database to be rolled back to what it was
// as it is next opened), or before a missing target is built. An error it
// gives is returned, the target as it was. interrupted, where given, is
// asked as the pages go into an existing database: true stops them, the
// target as it was, with ErrorCategory::Interrupted.
constexpr int ReplacedFileWaitMs = 2000;
DbError restoreDatabaseFile(const QString& sourcePath, const QString& targetPath,
                            int busyTimeoutMs = ReplacedFileWaitMs, const std::function<DbError()>& confirm = {},
                            const std::function<bool()>& interrupted = {});

// Keeps the file at path as it stands, at copyPath, before it is replaced,
// byte for byte and synced, with the file's permissions: a database under its
// read lock, which keeps its writers out until the copy is whole, as one
// snapshot but unchecked (a damaged database is copied as it is).
DbError keepDatabaseFile(const QString& path, const QString& copyPath, int busyTimeoutMs = 10000);

// Removes the partial copies ("…-copying") in folder that a copy broken off
// (the program killed) left behind, with their journals; a copy still being
// written holds its file locked and stays, and a file of such a name that is
// no database file is not a copy of the program's and stays too.
void removeAbandonedCopies(const QString& folder);

// Whether the file begins with SQLite's header. A file that does not (a
// damaged header, an empty file) no connection can hold open.
bool isDatabaseFile(const QString& path);

// The id a program marks database files of its own kind with (SQLite's
// application_id, four bytes of the header), read from the header's bytes
// alone, so that a file cut short or damaged past its header tells it too;
// 0 for a file without one or no database.
std::uint32_t applicationIdOf(const QString& path);

// SQLite's count of the commits made to the file (its header's change
// counter), read from the header's bytes alone: a file copied as it stood is
// still the file while the count is what it was before the keeping began.
// 0 for no database.
std::uint32_t changeCountOf(const QString& path);

// Marks the database file with the id in its header.
DbError markApplicationId(const QString& path, std::uint32_t id);

// An object of a database file's schema: its kind (table, index, trigger,
// view) and its name.
struct SchemaObject {
    QString kind;
    QString name;
    QString table{};       // the table an index or trigger is on; a table's own name
    QString declaration{}; // its CREATE statement as the file keeps it; empty for an index the engine made itself
    bool operator==(const SchemaObject&) const = default;
};

// The functions below read a file from outside (a backup someone handed the
// office): with the engine's defences against files made to harm their
// reader, never mapping its pages into memory.

// Every object of the file's schema, read without running any of them.
DbError readSchemaObjects(const QString& path, std::vector<SchemaObject>& objects);

// How a database file declares a table, all that the reading of its rows
// rests on: its columns in their order, each with its declared type, whether
// it refuses Null, its place in the table's key (0 for none) and whether it
// is computed from others when read (a generated column), and whether
// its rows are stored by the key alone (WITHOUT ROWID) and its types held
// strictly (STRICT). found is false for a table the file lacks.
struct DeclaredColumn {
    QString name;
    QString type;
    bool notNull = false;
    int keyPosition = 0;
    bool generated = false;
    // The default as declared (its SQL text), empty for none: a record stored
    // before the column was added reads as it.
    QString defaultValue;
    bool operator==(const DeclaredColumn&) const = default;
};
struct DeclaredTable {
    bool found = false;
    QList<DeclaredColumn> columns;
    bool withoutRowid = false;
    bool strict = false;
};

// The declarations of tables in the file, one for each name (case aside),
// read from its schema without reading a row.
DbError readDeclaredTables(const QString& path, const QStringList& tables, QList<DeclaredTable>& declared);

// Drops every trigger and view of the file, so that nothing a file from
// outside carries runs while its rows are read or brought up to date. The
// file is the caller's own copy, read and removed: its commit is not synced.
DbError dropTriggersAndViews(const QString& path);

// What the check of a whole file found: its first finding as the engine
// words it, and whether every finding is of rows breaking their table's NOT
// NULL or CHECK, its pages sound (a file's own copy judges such rows itself,
// naming each).
struct IntegrityFindings {
    QString first;
    bool rowsOnly = false;
};

// PRAGMA integrity_check of the database file, every page of it: no error
// when it reads "ok", else an error with the first problem found, naming the
// file as named where given (a copy's damage is its source's), and found,
// where given, receives what it found. Opening never creates the file.
// interrupted, where given, is asked as the check reads: true stops it with
// ErrorCategory::Interrupted.
DbError checkDatabaseIntegrity(const QString& path, const QString& named = {},
                               const std::function<bool()>& interrupted = {}, IntegrityFindings* found = nullptr);

} // namespace wy::db
