#include "platform/db/postgres/postgres_session.h"
#include "platform/text/clock.h"

#include "platform/db/postgres/postgres_error.h"

#include <poll.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// The database's one write lock: a transaction-level advisory lock, so that
// it goes with the transaction however that ends.
constexpr const char* WriteLockKey = "2026121401";
constexpr const char* SchemaChannel = "wy_schema";

// How often a running command asks the interrupt check.
constexpr int PollMilliseconds = 10;

bool failed(const PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY;
}

} // namespace

PostgresSession::PostgresSession(PGconn* connection) : connection_(connection), cancel_(PQgetCancel(connection))
{
}

PostgresSession::~PostgresSession()
{
    close();
}

void PostgresSession::close()
{
    std::lock_guard lock(cancelGuard_);
    if (cancel_)
        PQfreeCancel(cancel_);
    cancel_ = nullptr;
    if (connection_)
        PQfinish(connection_);
    connection_ = nullptr;
}

PgResult PostgresSession::finish()
{
    bool cancelled = false;
    while (PQisBusy(connection_)) {
        pollfd socket{PQsocket(connection_), POLLIN, 0};
        poll(&socket, 1, interruptCheck_ ? PollMilliseconds : -1);
        if (!PQconsumeInput(connection_))
            break;
        if (!cancelled && interruptCheck_ && interruptCheck_()) {
            interrupt();
            cancelled = true;
        }
    }
    PgResult kept;
    while (PGresult* result = PQgetResult(connection_)) {
        if (!kept || !failed(kept.get()))
            kept.reset(result);
        else
            PQclear(result);
    }
    takeNotifications();
    return kept;
}

PgResult PostgresSession::query(const std::string& sql)
{
    if (!PQsendQuery(connection_, sql.c_str()))
        return PgResult(PQmakeEmptyPGresult(connection_, PGRES_FATAL_ERROR));
    return finish();
}

DbError PostgresSession::run(const std::string& sql, LockMet lock)
{
    const PgResult result = query(sql);
    return failed(result.get()) ? errorFromPostgres(result.get(), connection_, lock) : DbError{};
}

bool PostgresSession::inTransaction() const
{
    return connection_ && PQtransactionStatus(connection_) != PQTRANS_IDLE;
}

DbError PostgresSession::beginWrite()
{
    if (DbError error = run("BEGIN"); error.isError())
        return error;
    // With no wait at all the lock is only tried: lock_timeout 0 would wait forever.
    const std::string take = busyTimeoutMs_ > 0 ? std::string("SELECT pg_advisory_xact_lock(") + WriteLockKey + ")"
                                                : std::string("SELECT pg_try_advisory_xact_lock(") + WriteLockKey + ")";
    const PgResult result = query(take);
    DbError error;
    if (failed(result.get()))
        error = errorFromPostgres(result.get(), connection_);
    else if (busyTimeoutMs_ <= 0 && std::strcmp(PQgetvalue(result.get(), 0, 0), "t") != 0)
        error = DbError::make(ErrorCategory::Locked, u"Could not update; currently locked."_s);
    if (error.isError()) {
        run("ROLLBACK");
        return error;
    }
    writing_ = true;
    return {};
}

DbError PostgresSession::endTransaction(bool commit)
{
    writing_ = false;
    if (!commit)
        rolledBack();
    schemaChangedInTransaction_ = false;
    return run(commit ? "COMMIT" : "ROLLBACK");
}

void PostgresSession::rolledBack()
{
    if (schemaChangedInTransaction_)
        ++schemaVersion_;
    programDate_ = QDate(); // a setting made in the transaction went with it
}

DbError PostgresSession::keepProgramDate()
{
    const QDate today = text::Clock::today();
    if (today == programDate_)
        return {};
    if (DbError error =
            run("SELECT set_config('wy.today', '" + today.toString(Qt::ISODate).toStdString() + "', false)");
        error.isError())
        return error;
    programDate_ = today;
    return {};
}

int PostgresSession::schemaVersion()
{
    if (connection_ && !PQisBusy(connection_)) {
        PQconsumeInput(connection_);
        takeNotifications();
    }
    return schemaVersion_;
}

DbError PostgresSession::announceSchemaChange()
{
    origins_.clear();
    ++schemaVersion_; // this connection reads its own change before the notice comes
    schemaChangedInTransaction_ = inTransaction();
    return run(std::string("NOTIFY ") + SchemaChannel);
}

void PostgresSession::takeNotifications()
{
    while (PGnotify* notice = PQnotifies(connection_)) {
        if (std::strcmp(notice->relname, SchemaChannel) == 0) {
            ++schemaVersion_;
            origins_.clear();
        }
        PQfreemem(notice);
    }
}

void PostgresSession::interrupt()
{
    std::lock_guard lock(cancelGuard_);
    char reason[256];
    if (cancel_)
        PQcancel(cancel_, reason, sizeof reason);
}

DbError PostgresSession::setBusyTimeout(int milliseconds)
{
    busyTimeoutMs_ = milliseconds;
    return run("SET lock_timeout = " + std::to_string(std::max(milliseconds, 0)));
}

ColumnOrigin PostgresSession::originOf(unsigned table, int column)
{
    if (table == InvalidOid || column <= 0)
        return {};
    const auto key = std::make_pair(table, column);
    if (const auto found = origins_.find(key); found != origins_.end())
        return found->second;
    const std::string sql = "SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                            "WHERE a.attrelid = "
        + std::to_string(table) + " AND a.attnum = " + std::to_string(column);
    const PgResult result = query(sql);
    ColumnOrigin origin;
    if (!failed(result.get()) && PQntuples(result.get()) == 1)
        origin = {PQgetvalue(result.get(), 0, 0), PQgetvalue(result.get(), 0, 1)};
    origins_.emplace(key, origin);
    return origin;
}

} // namespace wy::db
