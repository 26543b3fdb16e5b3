#include "platform/db/sqlite/sqlite_engine.h"

#include "platform/db/dialect/sql_text.h"
#include "platform/db/sqlite/kept_cells.h"
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/db/sqlite/sqlite_error.h"
#include "platform/db/sqlite/sqlite_table_shape.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// How often a wait for another workstation's lock tries again (and, when
// stoppable, asks whether to stop).
constexpr std::chrono::milliseconds WaitStep{4};

// Virtual-machine steps between two interrupt checks: well under a millisecond
// of work, and few enough calls not to be measurable.
constexpr int InterruptCheckSteps = 1000;

bool onlyBlanks(const char* text)
{
    for (; text && *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    }
    return true;
}

class SqliteStatement final : public EngineStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(statement_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int parameterCount() const override { return sqlite3_bind_parameter_count(statement_); }

    DbError bind(int index, const RawCell& cell) override
    {
        int rc = SQLITE_MISUSE;
        switch (cell.kind) {
        case RawCell::Kind::Null: rc = sqlite3_bind_null(statement_, index); break;
        case RawCell::Kind::Integer: rc = sqlite3_bind_int64(statement_, index, cell.integer); break;
        // A zero has no sign: a column of reals keeps none (it stores a whole real as a whole number), and a
        // value is one on either engine, whatever column it goes to.
        case RawCell::Kind::Real: rc = sqlite3_bind_double(statement_, index, cell.real == 0 ? 0.0 : cell.real); break;
        case RawCell::Kind::Text:
            rc = sqlite3_bind_text(statement_, index, cell.bytes, cell.size, SQLITE_TRANSIENT);
            break;
        case RawCell::Kind::Blob:
            rc = sqlite3_bind_blob(statement_, index, cell.bytes, cell.size, SQLITE_TRANSIENT);
            break;
        }
        return rc == SQLITE_OK ? DbError{} : errorFromSqlite(db_, rc);
    }

    void clearBindings() override { sqlite3_clear_bindings(statement_); }

    Step step() override
    {
        lastRc_ = sqlite3_step(statement_);
        return lastRc_ == SQLITE_ROW ? Step::Row : lastRc_ == SQLITE_DONE ? Step::Done : Step::Failed;
    }

    DbError failure() const override { return errorFromSqlite(db_, lastRc_, lockMetBy(statement_)); }

    void reset() override { sqlite3_reset(statement_); }

    int columnCount() const override { return sqlite3_column_count(statement_); }

    std::string columnName(int column) const override
    {
        const char* name = sqlite3_column_name(statement_, column);
        return name ? name : std::string();
    }

    std::string declaredType(int column) const override
    {
        const char* declared = sqlite3_column_decltype(statement_, column);
        return declared ? declared : std::string();
    }

    ColumnOrigin origin(int column) const override
    {
        const char* table = sqlite3_column_table_name(statement_, column);
        const char* name = sqlite3_column_origin_name(statement_, column);
        return table && name ? ColumnOrigin{table, name} : ColumnOrigin{};
    }

    // The layer's connections run without SQLite's mutexes (one thread at a
    // time), so a column's value is read through its sqlite3_value: one call
    // to find the column instead of one per accessor.
    RawCell cell(int column) const override
    {
        sqlite3_value* value = sqlite3_column_value(statement_, column);
        RawCell cell;
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            cell.kind = RawCell::Kind::Integer;
            cell.integer = sqlite3_value_int64(value);
            break;
        case SQLITE_FLOAT:
            cell.kind = RawCell::Kind::Real;
            cell.real = sqlite3_value_double(value);
            break;
        case SQLITE_TEXT:
            cell.kind = RawCell::Kind::Text;
            cell.bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
            cell.size = sqlite3_value_bytes(value);
            break;
        case SQLITE_BLOB:
            cell.kind = RawCell::Kind::Blob;
            cell.bytes = static_cast<const char*>(sqlite3_value_blob(value));
            cell.size = sqlite3_value_bytes(value);
            break;
        default: break;
        }
        return cell;
    }

    bool onlyReads() const override { return lockMetBy(statement_) == LockMet::Reading; }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
    int lastRc_ = SQLITE_OK;
};

} // namespace

SqliteEngine::SqliteEngine(sqlite3* db) : db_(db)
{
    dialect::registerTextCollation(db_);
    registerKeptCells(db_);
}

SqliteEngine::~SqliteEngine()
{
    (void)close(); // nothing is left to tell a failed close to
}

DbError SqliteEngine::close()
{
    if (!db_)
        return {};
    schemaVersionQuery_.reset();
    // Statements still held by prepared-statement objects keep the handle alive
    // until they are finalised; nothing is lost by closing now.
    const int rc = sqlite3_close_v2(db_);
    db_ = nullptr;
    if (rc != SQLITE_OK)
        return errorFromMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    return {};
}

DbError SqliteEngine::prepare(const std::string& sql, StatementHandle& out)
{
    out.reset();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail);
    if (rc != SQLITE_OK)
        return errorFromSqlite(db_, rc);
    if (!statement)
        return DbError::make(ErrorCategory::Syntax, u"Invalid SQL statement."_s);
    StatementHandle handle = std::make_unique<SqliteStatement>(db_, statement);
    if (!onlyBlanks(tail))
        return DbError::make(ErrorCategory::Syntax, u"Characters found after end of SQL statement."_s);
    out = std::move(handle);
    return {};
}

DbError SqliteEngine::run(const std::string& sql)
{
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? DbError{} : errorFromSqlite(db_, rc);
}

long long SqliteEngine::changes()
{
    return sqlite3_changes64(db_);
}

std::optional<std::int64_t> SqliteEngine::lastInsertedRowKey(const std::string&)
{
    return sqlite3_last_insert_rowid(db_);
}

DbError SqliteEngine::tableColumns(const std::string& table, std::vector<std::string>& names)
{
    return columnTexts(*this, "PRAGMA table_info(" + dialect::quoteName(table) + ")", {}, 1, names);
}

// SQLite's own tables left out; another of its reserved names (made through a
// writable schema) is listed, so that a copy names it rather than drops it.
DbError SqliteEngine::tableNames(std::vector<std::string>& names)
{
    return columnTexts(*this,
                       "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT IN ('sqlite_sequence', "
                       "'sqlite_stat1', 'sqlite_stat2', 'sqlite_stat3', 'sqlite_stat4')",
                       {}, 0, names);
}

DbError SqliteEngine::tableShape(const std::string& table, TableShape& shape)
{
    return readSqliteTableShape(*this, table, shape);
}

// The file header's user version.
DbError SqliteEngine::setVersion(int& version)
{
    std::vector<std::string> read;
    DbError error = columnTexts(*this, "SELECT CAST(user_version AS TEXT) FROM pragma_user_version", {}, 0, read);
    version = error.isError() || read.empty() ? 0 : std::atoi(read.front().c_str());
    return error;
}

DbError SqliteEngine::markSetVersion(int version)
{
    return run("PRAGMA user_version = " + std::to_string(version));
}

DbError SqliteEngine::commitUnsynced()
{
    return run("PRAGMA synchronous = OFF");
}

namespace {

// Runs a statement of one mark, ?1, the text bound to it.
DbError runWithText(sqlite3* db, const std::string& sql, const QByteArray& text)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    const DbError error = rc == SQLITE_OK ? DbError{} : errorFromSqlite(db, rc);
    sqlite3_finalize(statement);
    return error;
}

// Helper threads a copy's sorts may take: two, beside a copy that reads and checks on threads of its own.
constexpr int CopySortHelpers = 2;

} // namespace

DbError SqliteEngine::attachFile(const QString& path, const std::string& as)
{
    // Named as a URI that opens the file there and makes none, bound: no part of the path is read as SQL.
    // Writable, as only then does SQLite read the file's CHECKs, which it must find to be the target's before
    // it moves a table's records as they stand.
    if (DbError error =
            runWithText(db_, "ATTACH DATABASE ?1 AS \"" + as + '"', QUrl::fromLocalFile(path).toEncoded() + "?mode=rw");
        error.isError())
        return error;
    // A library reading no URIs would have made a file of that whole name.
    const char* attached = sqlite3_db_filename(db_, as.c_str());
    if (!attached
        || QFileInfo(QString::fromUtf8(attached)).canonicalFilePath() != QFileInfo(path).canonicalFilePath()) {
        (void)detachFile(as); // the refusal is the one told
        return DbError::make(ErrorCategory::Other, u"The database file could not be opened."_s,
                             u"不能打开数据库文件。"_s);
    }
    // An index over a whole copied table is one long sort, which SQLite's sorter shares with helper threads.
    sqlite3_limit(db_, SQLITE_LIMIT_WORKER_THREADS, CopySortHelpers);
    readsAttached_ = true;
    return {};
}

DbError SqliteEngine::detachFile(const std::string& as)
{
    sqlite3_limit(db_, SQLITE_LIMIT_WORKER_THREADS, 0);
    readsAttached_ = false;
    return runWithText(db_, "DETACH DATABASE ?1", QByteArray::fromStdString(as));
}

// Reading the schema table also brings SQLite's view of the schema up to date
// after another connection changed it.
DbError SqliteEngine::rowKey(const std::string& table, std::vector<std::string>& columns)
{
    columns.clear();
    std::vector<std::string> types;
    if (DbError error = columnTexts(*this,
                                    "SELECT type FROM sqlite_temp_schema WHERE name = ?1 COLLATE NOCASE "
                                    "AND type IN ('table', 'view') UNION ALL SELECT type FROM sqlite_schema "
                                    "WHERE name = ?1 COLLATE NOCASE AND type IN ('table', 'view')",
                                    {table}, 0, types);
        error.isError())
        return error;
    if (!types.empty() && types.front() == "table"
        && sqlite3_table_column_metadata(db_, nullptr, table.c_str(), "rowid", nullptr, nullptr, nullptr, nullptr,
                                         nullptr)
            == SQLITE_OK)
        columns = {"rowid"};
    return {};
}

// A savepoint holds the file's read lock from its first read to its release.
DbError SqliteEngine::beginOneMomentRead()
{
    return run("SAVEPOINT wy_one_moment");
}

void SqliteEngine::endOneMomentRead()
{
    (void)run("RELEASE wy_one_moment"); // a read: releasing fails only with the connection, which tells next
}

DbError SqliteEngine::beginWrite()
{
    // BEGIN IMMEDIATE would take an attached file for writing too, and the commit would then wait for every
    // reader of it: with one attached (a copy's, into a file of its own), the connection's file is taken at
    // its first write.
    return run(readsAttached_ ? "BEGIN" : "BEGIN IMMEDIATE");
}

DbError SqliteEngine::commit()
{
    return run("COMMIT");
}

DbError SqliteEngine::rollback()
{
    return run("ROLLBACK");
}

bool SqliteEngine::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

bool SqliteEngine::writing() const
{
    return db_ && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE;
}

DbError SqliteEngine::markUndoPoint()
{
    return run("SAVEPOINT wy_undo_point");
}

DbError SqliteEngine::undoToMark()
{
    if (DbError error = run("ROLLBACK TO wy_undo_point"); error.isError())
        return error;
    return run("RELEASE wy_undo_point");
}

DbError SqliteEngine::commitMark(std::string& mark)
{
    std::vector<std::string> read;
    DbError error = columnTexts(*this, "SELECT CAST(data_version AS TEXT) FROM pragma_data_version", {}, 0, read);
    mark = read.empty() ? std::string() : read.front();
    return error;
}

int SqliteEngine::schemaVersion()
{
    if (!schemaVersionQuery_ && prepare("PRAGMA schema_version", schemaVersionQuery_).isError())
        return -1;
    const int version = schemaVersionQuery_->step() == EngineStatement::Step::Row
        ? static_cast<int>(schemaVersionQuery_->cell(0).integer)
        : -1;
    schemaVersionQuery_->reset();
    // Another connection changed the schema: a statement that reads the
    // schema table makes SQLite read it anew, so that the next statement
    // prepared ("SELECT *" among them) sees the new shape from the start.
    if (version != seenSchemaVersion_ && seenSchemaVersion_ >= 0)
        sqlite3_exec(db_, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
    seenSchemaVersion_ = version;
    return version;
}

void SqliteEngine::setInterruptCheck(std::function<bool()> check)
{
    interruptCheck_ = std::move(check);
    sqlite3_progress_handler(db_, interruptCheck_ ? InterruptCheckSteps : 0, interruptCheck_ ? &progress : nullptr,
                             this);
}

void SqliteEngine::interrupt()
{
    sqlite3_interrupt(db_);
}

void SqliteEngine::setBusyTimeout(int milliseconds, bool stoppable)
{
    busyTimeoutMs_ = milliseconds;
    stoppableWaits_ = stoppable;
    // Tried again at short even steps, not SQLite's growing ones (up to 100
    // ms): a writer waiting on another's long command of short transactions
    // takes the lock in the first pause between two of them.
    sqlite3_busy_handler(db_, &waitForLock, this);
}

void SqliteEngine::letWaitingWritersIn()
{
    std::this_thread::sleep_for(WaitStep + WaitStep / 2);
}

int SqliteEngine::waitForLock(void* engine, int tries)
{
    auto& self = *static_cast<SqliteEngine*>(engine);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        self.waitingSince_ = now;
    if ((self.stoppableWaits_ && self.interruptCheck_ && self.interruptCheck_())
        || now - self.waitingSince_ >= std::chrono::milliseconds(self.busyTimeoutMs_))
        return 0;
    std::this_thread::sleep_for(WaitStep);
    return 1;
}

int SqliteEngine::progress(void* engine)
{
    return static_cast<SqliteEngine*>(engine)->interruptCheck_() ? 1 : 0;
}

int SqliteEngine::parameterLimit() const
{
    return sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

bool SqliteEngine::isKeyword(std::string_view word) const
{
    return sqlite3_keyword_check(word.data(), static_cast<int>(word.size())) != 0;
}

} // namespace wy::db
