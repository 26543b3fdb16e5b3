#pragma once
// The bytes of database files, read and copied through SQLite's own file
// handles. The system lets go of every lock a process holds on a file as soon
// as any descriptor of that file in the process is closed: a descriptor of the
// program's own on a set would let another workstation write it while this
// process's connections believe they hold it. SQLite keeps a handle it closes
// open while its connections hold a lock on the file. Internal to the layer.
#include "platform/db/db_error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

struct sqlite3;
struct sqlite3_file;

namespace wy::db {

// A file opened read-only through SQLite's own file system, closed with it.
class EngineFile {
public:
    explicit EngineFile(const QString& path);
    ~EngineFile();
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;

    // Null where the file cannot be opened.
    sqlite3_file* file() const { return opened_ ? file_ : nullptr; }

private:
    QByteArray name_; // the file system keeps the name while the file is open
    sqlite3_file* file_ = nullptr;
    bool opened_ = false;
};

// Up to size bytes from the start of the file at path: fewer where it is
// shorter, none where it cannot be read.
QByteArray headOfFile(const QString& path, int size);

// The main database file of an open connection, as its engine reads it.
sqlite3_file* databaseFileOf(sqlite3* db);

// Hands the first size bytes of from to write a block at a time, in their
// order (write may change a block before it writes it; it answers an SQLite
// result code). interrupted, where given, is asked before each block: true
// stops it with ErrorCategory::Interrupted.
using BlockWriter = std::function<int(char* block, int bytes, std::int64_t at)>;
DbError copyFileBytes(sqlite3_file* from, std::int64_t size, const BlockWriter& write,
                      const std::function<bool()>& interrupted = {});

// Syncs the folder of the file at path, so that a name just given there
// outlasts a power cut.
DbError syncFolderOf(const QString& path);

} // namespace wy::db
