#include "platform/db/engine/connection_core.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/sqlite_error.h"

#include <sqlite3.h>

#include <cctype>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Report statements differ in their texts; beyond this many the cache starts over.
constexpr std::size_t CacheLimit = 500;

// How often a stoppable wait for another workstation's lock asks whether to stop.
constexpr std::chrono::milliseconds WaitStep{10};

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

} // namespace

ConnectionCore::ConnectionCore(sqlite3* db, std::unique_ptr<SqlDialect> dialect) : db_(db), dialect_(std::move(dialect))
{
}

ConnectionCore::~ConnectionCore()
{
    close();
}

DbError ConnectionCore::close()
{
    if (!db_)
        return {};
    schemaVersionQuery_.reset();
    for (auto& cache : cache_)
        cache.clear();
    // Statements still held by prepared-statement objects keep the handle alive
    // until they are finalised; nothing is lost by closing now.
    const int rc = sqlite3_close_v2(db_);
    db_ = nullptr;
    if (rc != SQLITE_OK)
        return errorFromMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    return {};
}

DbError ConnectionCore::closedError()
{
    return DbError::make(ErrorCategory::Other, u"Operation is not allowed when the object is closed."_s);
}

DbError ConnectionCore::errorOf(int rc, LockMet lock) const
{
    return errorFromSqlite(db_, rc, lock);
}

int ConnectionCore::schemaVersion()
{
    if (!schemaVersionQuery_) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &statement, nullptr) != SQLITE_OK)
            return -1;
        schemaVersionQuery_.reset(statement);
    }
    sqlite3_stmt* query = schemaVersionQuery_.get();
    const int version = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
    sqlite3_reset(query);
    return version;
}

void ConnectionCore::schemaChanged()
{
    for (auto& cache : cache_)
        cache.clear();
    cachedSchemaVersion_ = -1;
}

DbError ConnectionCore::translate(const QString& sql, const TranslateOptions& options, TranslatedStatement& out)
{
    if (!db_)
        return closedError();
    const int version = schemaVersion();
    if (version != cachedSchemaVersion_ || version < 0) {
        schemaChanged();
        cachedSchemaVersion_ = version;
    }
    auto& cache = cache_[(options.updatable ? 1 : 0) + (options.paged ? 2 : 0)];
    const std::string text = sql.toStdString();
    if (const auto found = cache.find(text); found != cache.end()) {
        out = found->second;
        return {};
    }
    DbError error;
    TranslatedStatement translated;
    if (!dialect_->translate(db_, text, options, translated, error)) {
        if (!error.isError())
            error = DbError::make(ErrorCategory::Syntax, u"Syntax error in SQL statement."_s);
        return error;
    }
    if (!translated.changesSchema && cachedSchemaVersion_ >= 0) {
        if (cache.size() >= CacheLimit)
            cache.clear();
        cache.emplace(text, translated);
    }
    out = std::move(translated);
    return {};
}

DbError ConnectionCore::prepare(const std::string& sql, StatementHandle& out)
{
    out.reset();
    if (!db_)
        return closedError();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail);
    if (rc != SQLITE_OK)
        return errorOf(rc);
    StatementHandle handle(statement);
    if (!onlyBlanks(tail))
        return DbError::make(ErrorCategory::Syntax, u"Characters found after end of SQL statement."_s);
    if (!handle)
        return DbError::make(ErrorCategory::Syntax, u"Invalid SQL statement."_s);
    out = std::move(handle);
    return {};
}

DbError ConnectionCore::bindParameters(sqlite3_stmt* statement, const std::vector<text::Value>& values,
                                       int trailing) const
{
    const int count = sqlite3_bind_parameter_count(statement) - trailing;
    if (count != static_cast<int>(values.size()))
        return DbError::make(ErrorCategory::Parameter,
                             u"The statement has %1 parameters; %2 values were given."_s.arg(count).arg(values.size()));
    for (int i = 0; i < count; ++i) {
        QByteArray holder;
        if (const int rc = bindCell(statement, i + 1, storageOf(values[i], holder)); rc != SQLITE_OK)
            return errorOf(rc);
    }
    return {};
}

DbError ConnectionCore::runToEnd(sqlite3_stmt* statement)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const DbError error = errorOf(rc, lockMetBy(statement));
        sqlite3_reset(statement);
        return error;
    }
    sqlite3_reset(statement);
    return {};
}

DbError ConnectionCore::start(const TranslatedStatement& statement, StatementHandle& main)
{
    main.reset();
    for (const std::string& step : statement.setup) {
        StatementHandle handle;
        if (DbError error = prepare(step, handle); error.isError())
            return error;
        if (DbError error = runToEnd(handle.get()); error.isError())
            return error;
    }
    if (statement.main.empty())
        return {};
    return prepare(statement.main, main);
}

void ConnectionCore::setInterruptCheck(std::function<bool()> check)
{
    interruptCheck_ = std::move(check);
    if (db_)
        sqlite3_progress_handler(db_, interruptCheck_ ? InterruptCheckSteps : 0, interruptCheck_ ? &progress : nullptr,
                                 this);
}

void ConnectionCore::setBusyTimeout(int milliseconds, bool stoppable)
{
    busyTimeoutMs_ = milliseconds;
    if (!db_)
        return;
    if (stoppable)
        sqlite3_busy_handler(db_, &waitForLock, this);
    else
        sqlite3_busy_timeout(db_, milliseconds);
}

int ConnectionCore::waitForLock(void* core, int tries)
{
    auto& self = *static_cast<ConnectionCore*>(core);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        self.waitingSince_ = now;
    if ((self.interruptCheck_ && self.interruptCheck_())
        || now - self.waitingSince_ >= std::chrono::milliseconds(self.busyTimeoutMs_))
        return 0;
    std::this_thread::sleep_for(WaitStep);
    return 1;
}

bool ConnectionCore::readersSeeAll() const
{
    return db_ && readerOpener_ && sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_WRITE;
}

int ConnectionCore::progress(void* core)
{
    return static_cast<ConnectionCore*>(core)->interruptCheck_() ? 1 : 0;
}

long long ConnectionCore::changes()
{
    return db_ ? dialect_->changes(db_) : 0;
}

} // namespace wy::db
