/*
 * Moves whole sets of rows into, out of and between databases by talking to the engine directly,
 * beneath the dialect layer. Each entry point looks up the connection's core anew and gives back
 * the closed error when it is not open. The scoped objects start something in their constructor,
 * hold its outcome as their error, and undo it in their destructor only if it had begun. Reading
 * for comparison is one aggregate query, which can be split by rowid over several connections and
 * summed. Writing gathers rows into a pending batch while a thread writes the one before, so the
 * last rows reach the table only through a final flush.
 */
#include "platform/db/set_transfer.h"

#include "platform/db/connection_access.h"
#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/field_values.h"
#include "platform/db/kept_cells.h"
#include "platform/db/sql_literal.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Null stands for a connection without a core or with a closed one; callers turn it into the
// closed error. The pointer is fetched again at each use rather than kept, since the connection
// may be closed in between.
EngineConnection* openEngine(const Connection& connection)
{
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    return core && core->isOpen() ? &core->engine() : nullptr;
}

// Rows a batch at most: past it a longer statement saves little more.
constexpr int MostBatchRows = 1000;
// Values a batch the engine copies in its own way: a stream has no statement
// to grow, so its batches are longer, each a round trip and a savepoint.
constexpr int CopiedBatchValues = 100000;

} // namespace

OneMomentRead::OneMomentRead(Connection& connection) : connection_(connection)
{
    EngineConnection* engine = openEngine(connection_);
    error_ = engine ? engine->beginOneMomentRead() : ConnectionCore::closedError();
}

OneMomentRead::~OneMomentRead()
{
    // A read that never began must not be ended, and a connection closed meanwhile has no engine
    // left to end it on.
    if (EngineConnection* engine = openEngine(connection_); engine && !error_.isError())
        engine->endOneMomentRead();
}

// The schema name is the same for each object, so two alive at once on one connection would claim
// the same name.
AttachedFile::AttachedFile(Connection& connection, const QString& path) : connection_(connection)
{
    EngineConnection* engine = openEngine(connection_);
    error_ = engine ? engine->attachFile(path, schema().toStdString()) : ConnectionCore::closedError();
}

AttachedFile::~AttachedFile()
{
    if (EngineConnection* engine = openEngine(connection_); engine && !error_.isError())
        (void)engine->detachFile(schema().toStdString()); // the file is the caller's, however it ends
}

// Runs one INSERT … SELECT between a savepoint and its release, then lets keep decide whether the
// rows stay. With every set, from and into are not looked at. Rows refused by keep are no error:
// the result is then no error and rows is 0.
DbError AttachedFile::copyRows(const QString& table, const QStringList& from, const QStringList& into, bool every,
                               long long& rows, const std::function<bool()>& keep)
{
    rows = 0;
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection_);
    if (!core || !core->isOpen())
        return ConnectionCore::closedError();
    const auto named = [](const QStringList& columns) {
        QStringList names;
        for (const QString& column : columns)
            names << quotedName(column);
        return names.join(u", "_s);
    };
    const QString source = quotedName(schema()) + u"."_s + quotedName(table);
    const QString insert = every ? u"INSERT INTO main."_s + quotedName(table) + u" SELECT * FROM "_s + source
                                 : u"INSERT INTO main."_s + quotedName(table) + u" ("_s + named(into) + u") SELECT "_s
            + named(from) + u" FROM "_s + source;
    // Under a savepoint of the open transaction, which takes back only the pages the rows wrote.
    const auto run = [&](const std::string& sql) {
        // The statement is gone when run returns, so none is still open when the savepoint is
        // rolled back or released.
        StatementHandle statement;
        DbError error = core->prepare(sql, statement);
        return error.isError() ? error : core->runToEnd(*statement);
    };
    if (DbError error = run("SAVEPOINT copied_rows"); error.isError()) {
        (void)keep(); // the caller's judgement is waited for whatever became of the rows
        return error;
    }
    DbError error = run(insert.toStdString());
    // The count is that of the last statement, so it is read before the savepoint is touched
    // again.
    rows = error.isError() ? 0 : core->engine().changes();
    // keep() stands first so that a failed insert does not skip it through short-circuiting.
    if (!keep() || error.isError()) {
        rows = 0;
        // The first error is the one told; a failure to undo counts only where the insert itself
        // went well.
        if (DbError undone = run("ROLLBACK TO copied_rows"); undone.isError() && !error.isError())
            error = undone;
    }
    // Needed after a rollback too: ROLLBACK TO takes back the changes but leaves the savepoint
    // itself open.
    if (DbError released = run("RELEASE copied_rows"); released.isError() && !error.isError())
        error = released;
    return error;
}

namespace {

// A table's rows of rowids from lowest to highest; all of them where none is given.
struct RowidRange {
    std::optional<std::int64_t> lowest;
    std::int64_t highest = 0;
};

// A few connections at most, beside the copy's own work and the engine's check of the pages.
constexpr int MostParts = 4;

// Builds a single SELECT that counts the rows, digests them and counts those breaking a condition,
// so the table is passed over once. read is reset first, so an early return leaves zero rows and
// no digest.
DbError readKeptRange(Connection& connection, const QString& table, const QStringList& columns, const QString& kinds,
                      KeptRows& read, const std::vector<Sql>& conditions, const RowidRange& range)
{
    read = {};
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    if (!core || !core->isOpen())
        return ConnectionCore::closedError();
    // A row wider than a call goes on in the next, from where the one before left it.
    QString row;
    std::vector<text::Value> parameters;
    qsizetype kind = 0;
    // Each round wraps the call built so far, whose closing parenthesis is left off until the next
    // round or the end of the SELECT: f(?, a, b becomes g(f(?, a, b), ?, c. The inner placeholder
    // comes first in the text, so parameters appended in loop order match their places.
    for (qsizetype from = 0; from < columns.size(); from += KeptCellsACall) {
        QStringList cells;
        const qsizetype kindsFrom = kind;
        for (qsizetype i = from; i < columns.size() && i < from + KeptCellsACall; ++i) {
            cells << quotedName(columns[i]);
            // A column takes one character of kinds, or two where the required mark follows it.
            // With three columns of which the second is marked, kinds has four characters and kind
            // goes 0, 1, 3, 4.
            kind += kind + 1 < kinds.size() && kinds[kind + 1] == QLatin1Char(KeptCellRequired) ? 2 : 1;
        }
        row = (from == 0 ? u"acc_row_digest(?, "_s : u"acc_row_digest_on("_s + row + u"), ?, "_s) + cells.join(u", "_s);
        parameters.emplace_back(kinds.mid(kindsFrom, kind - kindsFrom));
    }
    // A row breaks a condition where it is false: unknown keeps it.
    QStringList broken;
    // NOT of an unknown is unknown, which FILTER does not count. Joined by OR, a row that breaks
    // two conditions is still counted once.
    for (const Sql& condition : conditions)
        broken << u"NOT ("_s + condition.text() + u")"_s;
    const QString breaking =
        broken.isEmpty() ? QString() : u", COUNT(*) FILTER (WHERE "_s + broken.join(u" OR "_s) + u")"_s;
    QString select =
        u"SELECT COUNT(*), acc_rows_digest("_s + row + u"))"_s + breaking + u" FROM main."_s + quotedName(table);
    // Both ends belong to the range. These placeholders come last in the text, so their values are
    // appended after the kinds.
    if (range.lowest) {
        select += u" WHERE rowid BETWEEN ? AND ?"_s;
        parameters.emplace_back(qint64(*range.lowest));
        parameters.emplace_back(qint64(range.highest));
    }
    StatementHandle statement;
    if (DbError error = core->prepare(select.toStdString(), statement); error.isError())
        return error;
    if (DbError error = core->bindParameters(*statement, parameters); error.isError())
        return error;
    // An aggregate without GROUP BY gives one row even for an empty table, so anything else here
    // is a failure.
    if (statement->step() != EngineStatement::Step::Row)
        return statement->failure();
    read.rows = statement->cell(0).integer;
    // The engine's integers are signed; the cast keeps the 64 bits as they are. A digest that is
    // not an integer leaves the optional empty.
    if (const RawCell digest = statement->cell(1); digest.kind == RawCell::Kind::Integer)
        read.digest = std::uint64_t(digest.integer);
    if (!broken.isEmpty())
        read.breaking = statement->cell(2).integer;
    return {};
}

// The table's rowids parted into ranges of about as many each; one pass where it is small, keeps no rowid or
// names a column so.
std::vector<RowidRange> partedByRowid(Connection& connection, const QString& table, const QStringList& columns,
                                      long long leastPartRows)
{
    // A column of that name would hide the engine's own rowid, and the ranges would then be cut by
    // the column's values.
    if (columns.contains(u"rowid"_s, Qt::CaseInsensitive))
        return {RowidRange{}};
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    StatementHandle statement;
    const std::string span = "SELECT MIN(rowid), MAX(rowid), COUNT(*) FROM main." + quotedName(table).toStdString();
    // MIN is Null for an empty table, and a table without rowids fails to prepare; both fall back
    // to one range over everything.
    if (core->prepare(span, statement).isError() || statement->step() != EngineStatement::Step::Row
        || statement->cell(0).kind != RawCell::Kind::Integer)
        return {RowidRange{}};
    const std::int64_t lowest = statement->cell(0).integer;
    const std::int64_t highest = statement->cell(1).integer;
    // A million rows at 100000 a part would give 10, cut to 4; 250000 rows give 2, and 150000 give
    // 1. The inner max keeps a leastPartRows of 0 from dividing by zero.
    const auto parts =
        int(std::clamp<std::int64_t>(statement->cell(2).integer / std::max(leastPartRows, 1LL), 1, MostParts));
    if (parts == 1)
        return {RowidRange{}};
    // Parted by the rowids' span, which a table written by appending fills evenly; counted unsigned, so that
    // no span overflows.
    const std::uint64_t each = (std::uint64_t(highest) - std::uint64_t(lowest)) / std::uint64_t(parts) + 1;
    std::vector<RowidRange> ranges;
    for (int part = 0; part < parts; ++part) {
        const std::uint64_t from = std::uint64_t(lowest) + each * std::uint64_t(part);
        ranges.push_back({std::int64_t(from), part + 1 == parts ? highest : std::int64_t(from + each - 1)});
    }
    return ranges;
}

} // namespace

DbError readKeptRows(Connection& connection, const QString& table, const QStringList& columns, const QString& kinds,
                     KeptRows& read, const std::vector<Sql>& conditions)
{
    return readKeptRange(connection, table, columns, kinds, read, conditions, {});
}

// The first range is read here on the caller's connection while each further range has a thread
// and a connection of its own; the results are added up once all are done.
DbError readKeptRowsApart(Connection& connection, const SameFileOpener& open, const QString& table,
                          const QStringList& columns, const QString& kinds, KeptRows& read,
                          const std::vector<Sql>& conditions, long long leastPartRows)
{
    if (!ConnectionAccess::core(connection) || !ConnectionAccess::core(connection)->isOpen())
        return ConnectionCore::closedError();
    const std::vector<RowidRange> ranges = partedByRowid(connection, table, columns, leastPartRows);
    std::vector<KeptRows> parts(ranges.size());
    std::vector<DbError> errors(ranges.size());
    // Declared after the vectors the threads write to, so it is destroyed before them: a future
    // from std::async waits for its thread, even when an exception leaves this function.
    std::vector<std::future<void>> apart;
    // Each thread writes only the slots at its own i, in vectors already at full size, so no lock
    // is needed. i must be captured by value, as the loop moves on.
    for (std::size_t i = 1; i < ranges.size(); ++i)
        apart.push_back(std::async(std::launch::async, [&, i] {
            std::unique_ptr<Connection> other;
            errors[i] = open(other);
            if (!errors[i].isError())
                errors[i] = readKeptRange(*other, table, columns, kinds, parts[i], conditions, ranges[i]);
        }));
    errors[0] = readKeptRange(connection, table, columns, kinds, parts[0], conditions, ranges[0]);
    // Every thread has to be finished before its slots in errors and parts are read.
    for (std::future<void>& part : apart)
        part.get();
    read = {};
    // The sum needs a value to start from; left empty, as a fresh KeptRows has it, the total would
    // stay empty.
    read.digest = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (errors[i].isError())
            return errors[i];
        read.rows += parts[i].rows;
        read.breaking += parts[i].breaking;
        // The table's digest is the sum of its rows' parts; a cell not kept in any part leaves it none.
        read.digest = read.digest && parts[i].digest ? std::optional(*read.digest + *parts[i].digest) : std::nullopt;
    }
    return {};
}

// Only the text of sql is used; no parameters are bound.
DbError executeNative(Connection& connection, const Sql& sql)
{
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    if (!core || !core->isOpen())
        return ConnectionCore::closedError();
    StatementHandle statement;
    if (DbError error = core->prepare(sql.text().toStdString(), statement); error.isError())
        return error;
    DbError error = core->runToEnd(*statement);
    // Told even when the run failed, but not when the statement could not be prepared, since
    // nothing was run then.
    core->schemaChanged();
    return error;
}

DbError gatherStatistics(Connection& connection)
{
    EngineConnection* engine = openEngine(connection);
    return engine ? engine->gatherStatistics() : ConnectionCore::closedError();
}

DbError commitUnsynced(Connection& connection)
{
    EngineConnection* engine = openEngine(connection);
    return engine ? engine->commitUnsynced() : ConnectionCore::closedError();
}

// An INSERT prepared for exactly this many rows; it can be run again only for a batch of the same
// size.
struct RowBatchWriter::Batch {
    int rows = 0;
    StatementHandle statement;
};

// Fixes how batches are written and how many rows each holds. On a closed connection it settles
// for one row a batch, and the error comes when a batch is written.
RowBatchWriter::RowBatchWriter(Connection& connection, const QString& table, const QStringList& columns)
    : connection_(connection), columns_(int(columns.size()))
{
    QStringList names;
    for (const QString& column : columns)
        names << quotedName(column);
    insertHead_ =
        (u"INSERT INTO "_s + quotedName(table) + u" ("_s + names.join(u", "_s) + u") VALUES "_s).toStdString();
    rowMarks_ = (u'(' + QStringList(columns.size(), u"?"_s).join(u", "_s) + u')').toStdString();
    const EngineConnection* engine = openEngine(connection_);
    copies_ = engine && engine->copiesRowsIn();
    if (copies_) {
        table_ = table.toStdString();
        for (const QString& column : columns)
            columnNames_.push_back(column.toStdString());
        // With 8 columns a batch is 12500 rows; a table wider than the limit still gets one row.
        batchRows_ = std::max(columns_ > 0 ? CopiedBatchValues / columns_ : 0, 1);
    } else {
        const int limit = engine ? engine->parameterLimit() : 0;
        // Each cell takes one parameter. A limit of 999 with 10 columns gives 99 rows; a limit of
        // 32766 gives 3276, cut to 1000.
        batchRows_ = std::clamp(columns_ > 0 ? limit / columns_ : 0, 1, MostBatchRows);
    }
    pending_.cells.reserve(std::size_t(batchRows_ * columns_));
}

// The wait keeps the object alive while the thread still uses its members. Rows not flushed are
// dropped here.
RowBatchWriter::~RowBatchWriter()
{
    (void)awaitSent(); // a batch's failure is told by add() or flush(), or the caller gave up
}

void RowBatchWriter::Rows::clear()
{
    cells.clear();
    bytes.clear();
}

// Text and bytes are copied into the shared buffer and remembered by offset, since the buffer may
// move as it grows and a pointer into it would dangle. After a first text of 2 bytes, the next one
// is queued with integer 2.
void RowBatchWriter::put(const RawCell& cell)
{
    RawCell queued = cell;
    if (cell.kind == RawCell::Kind::Text || cell.kind == RawCell::Kind::Blob) {
        queued.bytes = nullptr;
        queued.integer = std::int64_t(pending_.bytes.size());
        pending_.bytes.append(cell.bytes, std::size_t(cell.size));
    }
    pending_.cells.push_back(queued);
}

void RowBatchWriter::put(const text::Value& value)
{
    // Must live until put() has copied the bytes, as the cell may point into it.
    QByteArray holder;
    put(storageOf(value, holder));
}

DbError RowBatchWriter::add(const std::vector<text::Value>& row)
{
    for (const text::Value& value : row)
        put(value);
    return endRow();
}

// Checks the row's width, then hands a full batch to the thread. A row of the wrong width is taken
// out again, so the rows queued before it stay whole and the caller may go on.
DbError RowBatchWriter::endRow()
{
    if (const std::size_t given = pending_.cells.size() - rowStart_; given != std::size_t(columns_)) {
        pending_.cells.resize(rowStart_); // its bytes, past every queued cell's, are never read
        return DbError::make(ErrorCategory::Parameter,
                             u"The table has %1 columns; %2 values were given."_s.arg(columns_).arg(given));
    }
    rowStart_ = pending_.cells.size();
    if (int(pending_.cells.size()) < batchRows_ * columns_)
        return {};
    // The thread may still be using sending_, so the swap has to wait for it. On an error here the
    // row just ended stays queued, though the batch that failed is gone.
    if (DbError error = awaitSent(); error.isError())
        return error;
    std::swap(sending_, pending_); // pending_ takes the batch written before, emptied by its thread
    rowStart_ = 0;
    // The thread works on full_, sending_ and the connection, while put() and endRow() go on
    // filling pending_.
    sent_ = std::async(std::launch::async, [this] {
        DbError error = write(full_, sending_);
        sending_.clear();
        return error;
    });
    return {};
}

// Waits for the thread, then writes what is left on the caller's own thread. If that write fails,
// the rows stay queued.
DbError RowBatchWriter::flush()
{
    pending_.cells.resize(rowStart_); // a row not ended is no row
    if (DbError error = awaitSent(); error.isError() || pending_.cells.empty())
        return error;
    // A statement of its own for the odd size, so that full_ stays prepared for full batches added
    // later.
    std::unique_ptr<Batch> rest;
    DbError error = write(rest, pending_);
    if (!error.isError()) {
        pending_.clear();
        rowStart_ = 0;
    }
    return error;
}

// Taking the result empties the future, so a batch's error is told once; before the first batch,
// or once taken, there is nothing to wait for and no error.
DbError RowBatchWriter::awaitSent()
{
    return sent_.valid() ? sent_.get() : DbError{};
}

// Sends one batch through the engine's own copying or a multi-row INSERT. batch carries the
// prepared statement from call to call, and is left alone when the engine copies.
DbError RowBatchWriter::write(std::unique_ptr<Batch>& batch, Rows& rows)
{
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection_);
    if (!core || !core->isOpen())
        return ConnectionCore::closedError();
    // The buffer no longer grows, so offsets can now become pointers. The offset stays in integer,
    // so the same rows can be resolved again.
    for (RawCell& cell : rows.cells)
        if (cell.kind == RawCell::Kind::Text || cell.kind == RawCell::Kind::Blob)
            cell.bytes = rows.bytes.data() + cell.integer;
    const int count = int(rows.cells.size()) / std::max(columns_, 1);
    if (copies_) {
        DbError error = core->engine().copyRowsIn(table_, columnNames_, rows.cells);
        if (!error.isError())
            written_ += count;
        return error;
    }
    // Prepared anew only when the number of rows differs from the last time; full batches all
    // share one statement.
    if (!batch || batch->rows != count) {
        batch = std::make_unique<Batch>();
        batch->rows = count;
        std::string sql = insertHead_;
        sql.reserve(sql.size() + std::size_t(count) * (rowMarks_.size() + 2));
        for (int i = 0; i < count; ++i)
            sql += (i ? ", " : "") + rowMarks_;
        if (DbError error = core->prepare(sql, batch->statement); error.isError()) {
            // A batch left behind would pass for a prepared one at the next call of the same size.
            batch.reset();
            return error;
        }
    }
    EngineStatement& statement = *batch->statement;
    // Parameters count from 1 and run row by row: with 3 columns, parameter 4 is the second row's
    // first cell.
    for (std::size_t i = 0; i < rows.cells.size(); ++i)
        if (DbError error = statement.bind(int(i) + 1, rows.cells[i]); error.isError())
            return error;
    DbError error = core->runToEnd(statement);
    // Done whatever the outcome, before the caller empties rows, so that the statement kept for
    // later holds on to none of their content.
    statement.clearBindings();
    if (error.isError())
        return error;
    written_ += count;
    return {};
}

} // namespace wy::db
