#pragma once
// What the layer needs of a database engine: a connection that prepares and
// runs statements and keeps a transaction, and statements that bind values by
// position and hand over their rows one at a time as RawCells. SQLite
// (sqlite_engine.h) and PostgreSQL (postgres/) implement it; everything above
// (the connection core, snapshots, key reads, the forward reader) speaks only
// this. Internal to the layer.
#include "platform/db/db_error.h"
#include "platform/db/raw_cell.h"
#include "platform/db/table_shape.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wy::db {

// What a statement was doing when it met another workstation's lock: the
// operator reads "cannot update" only for a write.
enum class LockMet { Updating, Reading };

// The lock error as a read's; any other error as it is.
DbError asReadError(DbError error);

// Where a result column comes from: a column of a table, or nothing (an
// expression), when both are empty.
struct ColumnOrigin {
    std::string table;
    std::string column;

    bool known() const { return !table.empty() && !column.empty(); }
    bool operator==(const ColumnOrigin&) const = default;
};

class EngineStatement {
public:
    enum class Step { Row, Done, Failed };

    virtual ~EngineStatement() = default;

    virtual int parameterCount() const = 0;
    // Binds parameter index (1-based); the cell's bytes are copied.
    virtual DbError bind(int index, const RawCell& cell) = 0;
    virtual void clearBindings() = 0;

    // The next row; Failed leaves the reason in failure().
    virtual Step step() = 0;
    // Why the last step failed, a lock met counted as the statement's kind
    // (a read for a query, an update otherwise).
    virtual DbError failure() const = 0;
    // Back before the first row, the bindings stay; no lock is held after it.
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual std::string columnName(int column) const = 0;
    // The column's declared type where the engine knows one, else empty.
    virtual std::string declaredType(int column) const = 0;
    virtual ColumnOrigin origin(int column) const = 0;
    // The current row's cell; its bytes stay valid until the next step or reset.
    virtual RawCell cell(int column) const = 0;
    // A query that changes nothing (a transaction's own words count as changing).
    virtual bool onlyReads() const = 0;
    // The rows will be read once, forward, each let go at the next step: an
    // engine that would otherwise hold the whole result fetches it in
    // batches. Before the first step.
    virtual void readOnceForward() {}
    // Runs a statement that returns no rows count times, bind(i) binding the
    // i-th values, in one round trip to a server, the rows each run changed
    // in changes; a failure ends the runs (a server undoes them all). None:
    // the engine leaves them to be run one by one.
    virtual std::optional<DbError> runEach(std::size_t /*count*/, const std::function<DbError(std::size_t)>& /*bind*/,
                                           std::vector<long long>& /*changes*/)
    {
        return std::nullopt;
    }
};

using StatementHandle = std::unique_ptr<EngineStatement>;

class EngineConnection;

// Whether a column names the hidden key of a table's rows: the rowid of
// Access SQL, or the column the engine names such rows by (hiddenRowKey).
bool isHiddenRowKey(const EngineConnection& engine, std::string_view column);

// The texts of one column of every row a statement gives, its parameters
// the texts given (the engines' own questions of their catalogues).
DbError columnTexts(EngineConnection& engine, const std::string& sql, const std::vector<std::string>& parameters,
                    int column, std::vector<std::string>& out);
// The same, the first column's texts as a list of names.
DbError columnNameList(EngineConnection& engine, const std::string& sql, const std::vector<std::string>& parameters,
                       QStringList& out);

class EngineConnection {
public:
    virtual ~EngineConnection() = default;

    virtual bool isOpen() const = 0;
    // Statements still held elsewhere keep what they need; they fail when run.
    virtual DbError close() = 0;

    // Prepares one statement; a text after it is refused.
    virtual DbError prepare(const std::string& sql, StatementHandle& out) = 0;
    // Runs statements that return no rows the caller needs (transaction words).
    virtual DbError run(const std::string& sql) = 0;
    // Rows the last statement changed.
    virtual long long changes() = 0;
    // The hidden key (isHiddenRowKey) the last INSERT into the table gave its
    // new row.
    virtual std::optional<std::int64_t> lastInsertedRowKey(const std::string& table) = 0;

    // The names of a table's (or view's) columns in their order.
    virtual DbError tableColumns(const std::string& table, std::vector<std::string>& names) = 0;
    // The columns that name each row of a table: SQLite's rowid, a server
    // table's primary key; none for a view or a table without such a key.
    virtual DbError rowKey(const std::string& table, std::vector<std::string>& columns) = 0;
    // The hidden column that names each row of a table without a key of its
    // own, which the program's lists of columns leave out; empty where the
    // engine has none.
    virtual std::string_view hiddenRowKey() const = 0;
    // The names of the database's tables, views left out.
    virtual DbError tableNames(std::vector<std::string>& names) = 0;
    // A table's key, indexes and what else it is made with (table_shape.h).
    virtual DbError tableShape(const std::string& table, TableShape& shape) = 0;
    // The tables whose rows the engine's row security hides from this login
    // (table_shape.h); none where the engine has no such thing.
    virtual DbError rowsHidden(QList<RowsHidden>& tables);
    // Whether the database keeps objects the layer itself put there, beyond
    // tables (a server's installed functions): a database without a table may
    // still have been reached by the program, a copy killed part way say.
    virtual DbError holdsLayerObjects(bool& holds) = 0;
    // The version the database's own schema is marked with, 0 where none was
    // written; the mark is written in the open transaction, if any.
    virtual DbError setVersion(int& version) = 0;
    virtual DbError markSetVersion(int version) = 0;

    // The statements run until the end see the database as it was at its
    // start, and none of them waits for a writer in between; inside this
    // connection's transaction they see it as the transaction does.
    virtual DbError beginOneMomentRead() = 0;
    virtual void endOneMomentRead() = 0;
    // A mark of what other connections have committed, read inside a read of
    // one moment: two marks differ where another connection committed
    // between them (they may differ where none did, never the other way
    // round). Where nobody can commit the mark never changes.
    virtual DbError commitMark(std::string& mark) = 0;

    // Gathers the planner's statistics of the database's tables, as after a
    // bulk load; where the engine plans well without them, nothing.
    virtual DbError gatherStatistics() = 0;
    // The engine's own estimate of the rows a query gives, its parameters
    // bound by bind, in one short statement that reads none of them (a
    // server's planner's); nullopt where the engine keeps none worth showing.
    virtual DbError estimateRows(const std::string& query, const std::function<DbError(EngineStatement&)>& bind,
                                 std::optional<long long>& rows);
    // Whether the statements run from now on are planned once for all their
    // values rather than afresh for each run's: for a statement run over and
    // over with other keys, whose planning would cost more than its reading.
    // Where the engine plans a statement once anyway, nothing.
    virtual DbError planOnceForAllValues(bool once);
    // What the connection commits from now on is left to the system to
    // write, never synced to the disk: for a file read whole and removed at
    // once, which a crash loses with no harm. Where the engine's commits are
    // its server's, nothing.
    virtual DbError commitUnsynced() = 0;
    // Reads the database file at path (the caller's own copy, which nothing
    // writes) beside the connection's own, as the schema `as`, until
    // detachFile: a copy then reads its rows engine-side, and the sorts of
    // the indexes built over them may take helper threads meanwhile. Outside
    // a transaction. An engine that reads no file so refuses it.
    virtual DbError attachFile(const QString& path, const std::string& as);
    virtual DbError detachFile(const std::string& as);

    // A write transaction that waits for every other writer at its start, so
    // that two workstations never wait for each other in its middle (while a
    // file is attached, which only the copy into a new file of its own does,
    // the connection's file is taken at its first write).
    virtual DbError beginWrite() = 0;
    virtual DbError commit() = 0;
    virtual DbError rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Until the open transaction ends, a failing statement may leave it good
    // for nothing but a rollback; an engine whose statements cannot fail
    // alone without a savepoint each then runs them without one.
    virtual void letFailureEndTransaction() {}
    // Whether this connection has written in its open transaction.
    virtual bool writing() const = 0;
    // Inside the open write transaction: marks the point to which
    // undoToMark() takes every write made after it back, the transaction
    // held open. One mark at a time.
    virtual DbError markUndoPoint() = 0;
    virtual DbError undoToMark() = 0;

    // A number that changes whenever any connection changes the schema; -1
    // when it cannot be read.
    virtual int schemaVersion() = 0;

    // The same once every change another connection committed before the
    // call is counted: a server's notice of it may still be on its way, and a
    // round trip outside a transaction brings it.
    virtual int schemaVersionNow() { return schemaVersion(); }

    // Whether a read holds a lock writers wait for (a file's read lock), so
    // that a long read of keys goes a chunk at a time.
    virtual bool readsHoldOffWriters() const = 0;
    // Whether rows read by their keys are asked for many to a statement (on a
    // server each statement is a round trip) rather than one a statement (in
    // a file each is a lookup in its own index, the cheapest way).
    virtual bool readsKeysInBatches() const = 0;
    // Whether a statement tells each column's table column and declared type.
    virtual bool tellsColumnOrigins() const = 0;
    // The collation that compares texts byte by byte.
    virtual std::string_view binaryCollation() const = 0;
    // Whether a lone word is a word of the engine's own SQL (VACUUM), never a
    // table's name.
    virtual bool isKeyword(std::string_view word) const = 0;
    // The most parameters one statement may bind (many rows written by one).
    virtual int parameterLimit() const = 0;
    // The largest amount either way, in ten-thousandths, that a money column
    // keeps exactly (a file's Double less than the Currency range).
    virtual std::int64_t mostMoneyTicks() const = 0;
    // Whether the engine writes many rows into a table faster by a way of its
    // own (copyRowsIn: a server's COPY, one stream of data and no statement
    // to describe) than by multi-row INSERTs.
    virtual bool copiesRowsIn() const { return false; }
    // Writes rows into the table's columns (a row's cells in the columns'
    // order, one row after another) inside the open transaction, by that way;
    // a failure writes none of them and leaves the transaction as an INSERT's
    // would.
    virtual DbError copyRowsIn(const std::string& table, const std::vector<std::string>& columns,
                               const std::vector<RawCell>& cells);

    // Asked every so often while a statement runs; true stops it.
    virtual void setInterruptCheck(std::function<bool()> check) = 0;
    // Stops the running statement; safe from any thread.
    virtual void interrupt() = 0;
    // How long a statement waits for another connection's lock; stoppable:
    // the wait also ends when the interrupt check says so.
    virtual void setBusyTimeout(int milliseconds, bool stoppable) = 0;
    // Between two write transactions of a long command, outside both: lets a
    // connection waiting for the write lock take it before the next begins.
    virtual void letWaitingWritersIn() = 0;
};

} // namespace wy::db
