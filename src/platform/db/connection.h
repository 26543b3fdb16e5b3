#pragma once
// A connection to one account-set file, in the manner of an ADO connection:
// open, close, Execute with the rows changed, and immediate transactions.
// Every statement passes through the connection's SQL dialect. Several
// workstations may share one file: writers wait up to the busy timeout for
// each other instead of failing at once. No operation throws.
#include "platform/db/db_error.h"
#include "platform/db/sql.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace wy::db {

class ConnectionCore;
class EngineConnection;
struct EngineKind;
struct EngineSettings;
struct EngineSource;
struct OpenedEngine;
class PreparedStatement;
class SqlDialect; // the translation step, internal to the layer

enum class ObjectState { Closed = 0, Open = 1 };

using DialectFactory = std::unique_ptr<SqlDialect> (*)();
// The Access (Jet 4.0) dialect, which the account sets speak.
std::unique_ptr<SqlDialect> makeAccessDialect();
// Hands statements on unchanged; a bare table name reads as SELECT * FROM it.
std::unique_ptr<SqlDialect> makePassThroughDialect();

struct ConnectionOptions {
    // A new dialect is made for each SQLite handle the connection opens.
    DialectFactory dialect = &makeAccessDialect;
    // How long a statement waits for another workstation's lock.
    int busyTimeoutMs = 10000;
    // Opens the file only to read it: nothing is written, its journal mode
    // included, and every write fails.
    bool readOnly = false;
    // The file comes from outside the program (a backup, books to copy, a
    // file to check): opened with the engine's defences for files made to
    // harm their reader (database_copy.h).
    bool fromOutside = false;
    // Every read gives every row its tables hold, or fails: a server's row
    // security is off, so that a policy that would hide a row from the login
    // fails the read rather than leaves the row out (a copy, a backup, their
    // tallies and read backs).
    bool everyRow = false;
    // How long a read of a list's keys from a file holds the file's read
    // lock at most, about: the keys come a chunk at a time (at least 256 rows).
    std::chrono::milliseconds keyChunkTime{40};
};

// For the schema builders and tools that run SQLite's own statements (DDL of
// the template, PRAGMAs) unchanged; everything else speaks Access SQL.
inline ConnectionOptions nativeSqlite()
{
    return {&makePassThroughDialect};
}

class Connection {
public:
    explicit Connection(ConnectionOptions options = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the data source of a connection string (see ConnectionString). A
    // connection that is open is closed first. A missing file, a file that is
    // not a database and a read-only file are errors; opening never creates a file.
    // A file in WAL mode is switched to the rollback journal that several
    // workstations need; a file that cannot be switched is an error. Opened
    // read-only (ConnectionOptions::readOnly), the file is left as it is.
    DbError open(const QString& connectionString);
    DbError openFile(const QString& path);
    // A private database in memory, gone at close.
    DbError openInMemory();
    // Opens a database on a PostgreSQL server, named by a libpq connection
    // string ("host=… port=… dbname=… user=…" or a postgresql:// URI). A
    // password in it is the caller's (a setting); dataSource() and
    // connectionString() never give it back, yet open this database again
    // in this run of the program. A connection the server drops is opened
    // again at the next statement.
    DbError openServer(const QString& serverConnection);
    // Creates an empty database file, its header carrying mark (the id a
    // program marks files of its own kind with) from the first write on;
    // fails when the path exists.
    static DbError createFile(const QString& path, std::uint32_t mark = 0);
    // Closes the connection; an open transaction is rolled back. Recordsets
    // opened on it keep their rows but can no longer write or requery.
    DbError close();

    ObjectState state() const;
    bool isOpen() const { return state() == ObjectState::Open; }
    QString dataSource() const { return dataSource_; }
    // The string to open another connection on the same file or server
    // database (Provider=PostgreSQL) in this program; carries no password.
    QString connectionString() const;

    // Runs one statement; rows of a SELECT are read and dropped. rowsAffected
    // receives the number of rows the statement changed.
    DbError execute(const Sql& sql, long long* rowsAffected = nullptr);
    // Prepares one statement with "?" parameters, to run many times.
    DbError prepare(const Sql& sql, PreparedStatement& statement);

    // BEGIN IMMEDIATE: the write lock is taken at once, so that two
    // workstations never wait for each other in the middle of a transaction.
    DbError beginTrans();
    // A commit that finds readers in the way waits for them up to the busy
    // timeout; when it still fails the transaction is rolled back, so that no
    // lock stays behind, and the failure is returned.
    DbError commitTrans();
    // Succeeds quietly when SQLite has already rolled the transaction back.
    DbError rollbackTrans();
    bool inTransaction() const;
    // For a write that ends at its first failing statement: until the open
    // transaction ends, such a statement may leave it good for nothing but
    // rollbackTrans(), and in exchange a server runs the statements without
    // a savepoint each. SQLite's statements fail alone for free.
    void letFailureEndTransaction();
    // Inside the open transaction: runs trial, then undoes every write it
    // made, the transaction left open as it was before: a write tried for
    // whether it can run, inside the write it checks. An error when the
    // writes cannot be undone; the transaction is then fit only for
    // rollbackTrans().
    DbError runUndone(const std::function<void()>& trial);

    void setBusyTimeout(int milliseconds);

    // Asked every so often while a statement of this connection runs, on the
    // statement's thread (a wait window may handle its events in it); true
    // stops the statement with ErrorCategory::Interrupted. An empty function
    // removes the check. It lasts across close and open.
    void setInterruptCheck(std::function<bool()> check);
    // Stops the statement running on this open connection; safe from any thread.
    void interrupt();

    // A test seam, until the connection closes: the lists opened on it from
    // now on read their keys from a file in chunks of about chunkTime (at
    // least 256 rows), and run betweenChunks between two chunks, on the
    // reading's thread, where a test commits as another workstation would.
    void setKeyChunksForTests(std::chrono::milliseconds chunkTime, std::function<void()> betweenChunks);
    // The same, betweenChunks told whether the read is asked to stop meanwhile
    // (a count dropped, its list closed): a test holding it there lets it go.
    void setKeyChunksForTests(std::chrono::milliseconds chunkTime,
                              std::function<void(const std::function<bool()>& stopAsked)> betweenChunks);
    // Another, likewise: the lists opened on it from now on run afterRead
    // after each read of rows ahead on a thread of its own, on that thread
    // (false: the read failed), and a row needed waits for the read ahead
    // that has it however long that takes.
    void setReadAheadForTests(std::function<bool()> afterRead);

private:
    friend class Recordset;
    friend class ConnectionAccess; // the layer's own code reaches the core
    // Opens what the source names on the engine the registry finds for it.
    DbError openSource(const EngineSource& source);
    DbError openWith(const EngineKind& kind,
                     const std::function<DbError(const EngineSettings&, OpenedEngine&)>& openEngine);
    // Lets work on other threads open readers of the database as this connection opens it.
    void offerReaders(const EngineKind* kind, const EngineSource& source);
    DbError adopt(std::unique_ptr<EngineConnection> engine);

    ConnectionOptions options_;
    std::shared_ptr<ConnectionCore> core_;
    QString dataSource_;
    QString provider_; // of the connection string, none for a file
    // The engine that opened the database: it opens the readers, from the
    // provider and the data source.
    const EngineKind* engineKind_ = nullptr;
    std::function<bool()> interruptCheck_;
    bool stoppableWaits_ = false; // a wait for a lock also ends when the interrupt check says so
};

} // namespace wy::db
