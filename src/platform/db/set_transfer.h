#pragma once
// What a copy of a whole database from one engine to another needs of the
// layer beside the dialect: one consistent read of the source over many
// statements, and the target's tables made in its engine's own SQL inside the
// same transaction as the rows written through the dialect, so that a copy
// broken off leaves nothing behind.
#include "platform/db/connection.h"
#include "platform/db/raw_cell.h"
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wy::db {

// While it lives, the statements of the connection see the database as it was
// when it began, and wait for no writer (other workstations write meanwhile).
class OneMomentRead {
public:
    explicit OneMomentRead(Connection& connection);
    ~OneMomentRead();
    OneMomentRead(const OneMomentRead&) = delete;
    OneMomentRead& operator=(const OneMomentRead&) = delete;
    // Why the read could not begin; none when it did.
    const DbError& error() const { return error_; }

private:
    Connection& connection_;
    DbError error_;
};

// Runs one statement of the engine's own SQL (a table, index or trigger as
// the engine writes it) on a connection of any dialect, in its open
// transaction; the dialect sees the schema change at its next statement.
DbError executeNative(Connection& connection, const Sql& sql);

// Gathers the engine's planner statistics of the connection's tables, in its
// open transaction: a set just copied in is planned as one long in use.
DbError gatherStatistics(Connection& connection);

// What the connection commits from now on is never synced to the disk: for a
// file read whole and removed at once (EngineConnection::commitUnsynced).
DbError commitUnsynced(Connection& connection);

struct KeptRows {
    long long rows = 0;
    std::optional<std::uint64_t> digest; // none where a cell is not as its column's kind asks
    long long breaking = 0;              // rows breaking any of the conditions asked
};

// Every row of the table of the file's main schema on the connection (any
// dialect, in its open transaction), its columns in order, each of the kind
// at its place in kinds (kept_cells.h, a NOT NULL column's marked): read
// once by the engine, in the table's own order, its rows counted and
// digested, and those counted that
// break any of conditions (the program's own SQL of the engine over the
// table's columns, each met where it is true or unknown, as a CHECK is).
DbError readKeptRows(Connection& connection, const QString& table, const QStringList& columns, const QString& kinds,
                     KeptRows& read, const std::vector<Sql>& conditions = {});

// Another connection to the file a connection reads, opened as it was.
using SameFileOpener = std::function<DbError(std::unique_ptr<Connection>& opened)>;

// readKeptRows of a table of a file nobody writes while it is read (a
// backup's content, a copy not yet in use): a table of twice leastPartRows
// rows or more has them parted by their rowids among connections that
// open opens (a few at most), read at once, each part about leastPartRows
// rows or more; the same count, digest and breaking rows as one pass gives.
constexpr long long LeastPartRows = 100000;
DbError readKeptRowsApart(Connection& connection, const SameFileOpener& open, const QString& table,
                          const QStringList& columns, const QString& kinds, KeptRows& read,
                          const std::vector<Sql>& conditions = {}, long long leastPartRows = LeastPartRows);

// While it lives, the database file at path (the caller's own copy, which
// nothing writes) is read on the connection (a file set's, outside its
// transaction) beside its own, as the schema named by schema(): a copy takes
// its rows engine-side, one INSERT … SELECT a table, rather than value by
// value through the layer.
class AttachedFile {
public:
    AttachedFile(Connection& connection, const QString& path);
    ~AttachedFile();
    AttachedFile(const AttachedFile&) = delete;
    AttachedFile& operator=(const AttachedFile&) = delete;
    // Why the file could not be attached; none when it was.
    const DbError& error() const { return error_; }
    static QString schema() { return QStringLiteral("attached"); }
    // Copies every row of the file's table into the connection's table of
    // that name, in its open transaction, the columns from taken into the
    // columns into (the same count, in order), their values as stored;
    // rows receives how many. every: from and into are every column of
    // their tables in its order, so that the engine may take the stored
    // records whole (SQLite's transfer of an INSERT … SELECT *, where the
    // two tables are declared alike, CHECKs included: it then neither reads
    // a cell nor judges a row, and copies the entries of each index the
    // file's table has as the target's declares it). keep,
    // asked once the rows are in (or have failed to go in), says whether
    // they stay: false takes them back, as if never copied.
    DbError copyRows(const QString& table, const QStringList& from, const QStringList& into, bool every,
                     long long& rows, const std::function<bool()>& keep);

private:
    Connection& connection_;
    DbError error_;
};

// Writes many rows into one table in the connection's open transaction, many
// rows a statement of the engine's own SQL (a multi-row INSERT, prepared once
// for each size of batch), the values bound as the layer stores them
// (PreparedStatement::bind): a statement a row, and on a server its
// savepoint and round trip, would take most of a whole set's copy. Where the
// engine has a faster way of its own (a server's COPY, the values sent as
// data in the text a bound value's is) a batch goes that way. A full
// batch is written on a thread of its own while the caller gathers the next
// (the engine's work beside the reading of the source): the connection is
// the writer's alone until flush() has returned. A batch holds its rows as
// the cells the engine binds, their texts and bytes in one buffer.
class RowBatchWriter {
public:
    // The table and its columns as the engine names them.
    RowBatchWriter(Connection& connection, const QString& table, const QStringList& columns);
    ~RowBatchWriter();
    RowBatchWriter(const RowBatchWriter&) = delete;
    RowBatchWriter& operator=(const RowBatchWriter&) = delete;

    // One value a column; the row is written with its batch, at the latest by
    // flush(). An error may be of the batch before.
    DbError add(const std::vector<text::Value>& row);
    // A row a column at a time, as add() takes it: a value, or a cell as the
    // layer stores it (its text or bytes copied), so that a copy hands on
    // what the source stores as the target stores it without a value made of
    // it. endRow() ends the row, as add() does.
    void put(const text::Value& value);
    void put(const RawCell& cell);
    DbError endRow();
    // Writes the rows added and not written yet.
    DbError flush();
    // Rows written so far.
    long long written() const { return written_; }

private:
    struct Batch;
    struct Rows {
        std::vector<RawCell> cells; // a text's or bytes' content at its offset (integer) in bytes, until written
        std::string bytes;
        void clear();
    };
    DbError write(std::unique_ptr<Batch>& batch, Rows& rows);
    // The outcome of the batch being written, once it is.
    DbError awaitSent();

    Connection& connection_;
    std::string insertHead_; // INSERT INTO … (…) VALUES
    std::string rowMarks_;   // (?, ?, …)
    int columns_ = 0;
    int batchRows_ = 0;
    bool copies_ = false; // by the engine's own way
    std::string table_;
    std::vector<std::string> columnNames_;
    Rows pending_;
    std::size_t rowStart_ = 0; // the row being put's first cell in pending_
    Rows sending_;             // the batch the thread writes, and empties there
    std::unique_ptr<Batch> full_;
    long long written_ = 0;
    std::future<DbError> sent_; // last: waited for before the rest goes
};

} // namespace wy::db
