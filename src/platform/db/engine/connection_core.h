#pragma once
// One open engine connection with its dialect and the translations it made.
// The connection, and the recordsets and statements opened on it, share it,
// so a recordset's snapshot and its writes outlive the connection object.
// Internal to the layer.
#include "platform/db/engine/engine.h"
#include "platform/db/engine/sql_dialect.h"
#include "platform/text/value.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wy::db {

class ConnectionCore {
public:
    ConnectionCore(std::unique_ptr<EngineConnection> engine, std::unique_ptr<SqlDialect> dialect);
    ~ConnectionCore();
    ConnectionCore(const ConnectionCore&) = delete;
    ConnectionCore& operator=(const ConnectionCore&) = delete;

    EngineConnection& engine() const { return *engine_; }
    bool isOpen() const { return engine_->isOpen(); }
    DbError close();

    // The statement as the engine runs it; translations are held by text while the
    // schema version stays the same.
    DbError translate(const QString& sql, const TranslateOptions& options, TranslatedStatement& out);
    // Runs the setup steps of a translation and prepares its main statement
    // (left empty when there is none). The caller steps the main statement.
    DbError start(const TranslatedStatement& statement, StatementHandle& main);
    // Prepares one statement of the engine's own SQL; a text after it is refused.
    DbError prepare(const std::string& sql, StatementHandle& out);
    // Binds the values in order to the statement's first parameters ("?"
    // marks numbered by the dialect); the statement must have exactly
    // `trailing` parameters more than there are values.
    DbError bindParameters(EngineStatement& statement, const std::vector<text::Value>& values, int trailing = 0) const;
    // Steps to the end, dropping any rows.
    DbError runToEnd(EngineStatement& statement);
    // The engine's own estimate of the rows a query gives, the values bound
    // in order (EngineConnection::estimateRows).
    DbError estimateRows(const std::string& query, const std::vector<text::Value>& values,
                         std::optional<long long>& rows);
    // The rows a list's statement gave when last counted on this connection,
    // named by one text of the statement and its values: a list read again
    // stands on them until it is counted.
    void rememberCount(const std::string& statement, long long rows);
    std::optional<long long> rememberedCount(const std::string& statement) const;
    // Runs a statement that returns no rows once for each of rows' values,
    // the rows each run changed in changes; on a server in one round trip.
    DbError runEach(EngineStatement& statement, const std::vector<std::vector<text::Value>>& rows,
                    std::vector<long long>& changes);
    // Call after running a statement that changed the schema.
    void schemaChanged();
    long long changes();
    const SqlDialect& dialect() const { return *dialect_; }

    static DbError closedError();

    // Asked every so often while a statement runs; true stops it.
    void setInterruptCheck(std::function<bool()> check);
    // Whether the interrupt check asks to stop now.
    bool stopAsked() const { return interruptCheck_ && interruptCheck_(); }

    // How long a statement waits for another workstation's lock; stoppable,
    // the wait also ends when the interrupt check says so (work on another
    // thread; the interface thread's checks handle events, which must not
    // happen inside the engine's wait).
    void setBusyTimeout(int milliseconds, bool stoppable = false);
    // How long a chunk of a list's keys read from a file lasts, about.
    void setKeyChunkTime(std::chrono::milliseconds time) { keyChunkTime_ = time; }
    std::chrono::milliseconds keyChunkTime() const { return keyChunkTime_; }
    // Run between two chunks of such a read, on the reading's thread (tests),
    // told whether the read is asked to stop meanwhile.
    using BetweenKeyChunks = std::function<void(const std::function<bool()>& stopAsked)>;
    void setBetweenKeyChunks(BetweenKeyChunks run) { betweenKeyChunks_ = std::move(run); }
    const BetweenKeyChunks& betweenKeyChunks() const { return betweenKeyChunks_; }
    // Run after each read ahead apart, on the reading's thread (tests):
    // false counts the read as failed. Meanwhile a row needed waits for the
    // read that has it however long that takes.
    void setAfterReadAhead(std::function<bool()> run) { afterReadAhead_ = std::move(run); }
    const std::function<bool()>& afterReadAhead() const { return afterReadAhead_; }

    // Opens another connection to the same database, read only, as this one was
    // opened (its dialect's functions and collations, its busy timeout), for
    // work done on another thread. stop is asked while its statements run
    // and while they, or the opening, wait for a lock: true ends them.
    using ReaderOpener = std::function<DbError(std::function<bool()> stop, std::shared_ptr<ConnectionCore>& reader)>;
    void setReaderOpener(ReaderOpener open) { readerOpener_ = std::move(open); }
    const ReaderOpener& readerOpener() const { return readerOpener_; }
    // Whether a reader sees the rows this connection sees: not for a
    // database in memory, nor while this connection writes in a transaction.
    bool readersSeeAll() const;
    // A number for the writes this connection makes from the start of a
    // write transaction, or from writes undone inside one, on (Connection
    // tells of each): rows it reads while it writes show what may yet be
    // undone, until the span they were read in is committed.
    std::uint64_t writeSpan() const { return writeSpan_; }
    void beginWriteSpan() { ++writeSpan_; }
    void commitWriteSpan() { committedSpan_ = writeSpan_; }
    std::uint64_t committedSpan() const { return committedSpan_; }

private:
    std::unique_ptr<EngineConnection> engine_;
    std::unique_ptr<SqlDialect> dialect_;
    ReaderOpener readerOpener_;
    std::chrono::milliseconds keyChunkTime_{40};
    BetweenKeyChunks betweenKeyChunks_;
    std::function<bool()> interruptCheck_;
    std::function<bool()> afterReadAhead_;
    int cachedSchemaVersion_ = -1;
    std::uint64_t writeSpan_ = 1;
    std::uint64_t committedSpan_ = 0;                               // none: spans start at 1
    std::unordered_map<std::string, TranslatedStatement> cache_[4]; // by TranslateOptions::updatable and paged
    std::unordered_map<std::string, long long> counts_;             // by rememberCount's text
};

} // namespace wy::db
