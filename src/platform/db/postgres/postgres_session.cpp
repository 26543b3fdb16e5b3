/*
 * Runs commands over one libpq connection and keeps the state that goes with it: transaction
 * flags, schema version, program date, cached column origins and a pool of reading connections. A
 * command usually goes through run(), which reconnects if needed, then query(), which settles any
 * command still pending, sends the new one and lets finish() collect the results, the notices and
 * a possible loss. Because libpq handles one command at a time outside a pipeline, the sending
 * methods settle first. The mutex guards the cancel handle and the reader pool, which interrupt()
 * may touch from another thread.
 */
#include "platform/db/postgres/postgres_session.h"
#include "platform/text/clock.h"

#include "platform/db/postgres/postgres_error.h"
#include "platform/db/postgres/session_settings.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// The database's one write lock: a transaction-level advisory lock, so that
// it goes with the transaction however that ends.
constexpr const char* WriteLockKey = "2026121401";
// The LISTEN at connect, the NOTIFY of a change and the comparison of arriving notices all have to
// use this same name.
constexpr const char* SchemaChannel = "wy_schema";

// How often a running command asks the interrupt check.
constexpr int PollMilliseconds = 10;

// The COPY, pipeline sync and pipeline aborted states count as failures too, so code that expects
// one of them has to test for it before calling this.
bool failed(const PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY;
}

} // namespace

PostgresSession::PostgresSession(ServerLogin login, bool readOnly, bool everyRow)
    : login_(std::move(login)), readOnly_(readOnly), everyRow_(everyRow)
{
}

DbError PostgresSession::connect()
{
    // Remembered here because close() clears the flag, and a failed attempt has to put it back.
    const bool lost = lost_;
    close();
    PGconn* connection = connectServer(login_);
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        DbError refused = errorFromConnect(connection);
        // Comes after the error is built, since the error's text is read from this connection.
        PQfinish(connection);
        lost_ = lost; // tried again at the next statement
        // A statement on a connection lost, and not found again, says both in one message.
        if (lost)
            refused.description = u"与数据库服务器的连接已断开："_s + refused.description;
        return refused;
    }
    keepServerPassword(login_);
    {
        // Handle and connection are set under the lock, so that an interrupt from another thread
        // does not meet them half replaced.
        std::lock_guard lock(cancelGuard_);
        connection_ = connection;
        cancel_ = PQgetCancel(connection);
    }
    // Has to be cleared before the setup runs: run() would otherwise see a lost connection and
    // call connect() again.
    lost_ = false;
    writing_ = false;
    temporaryObjects_ = false; // they went with the connection
    moment_ = false;
    // An invalid date never equals today, so the last step of connecting is sure to send the date
    // to the new session.
    programDate_ = QDate();
    origins_.clear();
    // Changes announced while no connection listened are missed.
    if (++generation_ > 1)
        ++schemaVersion_;
    // Sent as one string to save round trips. A negative timeout is raised to 0, which the server
    // takes as no limit; beginWrite() handles that case by only trying its lock.
    std::string setup = std::string(ServerSessionSettings) + "; LISTEN " + SchemaChannel
        + "; SET lock_timeout = " + std::to_string(std::max(busyTimeoutMs_, 0));
    if (readOnly_)
        setup += "; SET default_transaction_read_only = on";
    // A policy that would hide a row from this login then fails the read.
    if (everyRow_)
        setup += "; SET row_security = off";
    if (DbError error = run(setup); error.isError())
        return error;
    return keepProgramDate();
}

DbError PostgresSession::reconnectWhenLost()
{
    return lost_ ? connect() : DbError{};
}

void PostgresSession::noteWhetherLost()
{
    // Returns early once the loss is noted, so one loss does not move the schema version twice.
    if (lost_ || !connection_ || PQstatus(connection_) != CONNECTION_BAD)
        return;
    lost_ = true;
    writing_ = false;
    moment_ = false;
    failureEndsTransaction_ = false;
    // Has to run before the next line, because it reads the flag that line clears.
    rolledBack();
    schemaChangedInTransaction_ = false;
}

PgResult PostgresSession::sendFailed()
{
    // The made-up result carries no SQLSTATE, so errorFromPostgres() takes its text from the
    // connection's message.
    PgResult result(PQmakeEmptyPGresult(connection_, PGRES_FATAL_ERROR));
    noteWhetherLost();
    return result;
}

PostgresSession::~PostgresSession()
{
    close();
}

void PostgresSession::close()
{
    // Also forgets a loss, so a closed session is not opened again by the next statement. Clearing
    // the pool closes the idle readers; a borrowed one lives until its borrower lets go.
    std::lock_guard lock(cancelGuard_);
    lost_ = false;
    readers_.clear();
    if (cancel_)
        PQfreeCancel(cancel_);
    cancel_ = nullptr;
    if (connection_)
        PQfinish(connection_);
    connection_ = nullptr;
}

bool PostgresSession::awaitInput(bool& cancelled)
{
    pollfd socket{PQsocket(connection_), POLLIN, 0};
    // With a check set, the wait ends after at most 10 ms so the check can be asked again; without
    // one it lasts until the socket has something to read.
    poll(&socket, 1, interruptCheck_ ? PollMilliseconds : -1);
    if (!PQconsumeInput(connection_))
        return false;
    // The cancel goes out once per command. Waiting then goes on, because the server still answers
    // a cancelled command and that answer has to be read.
    if (!cancelled && interruptCheck_ && interruptCheck_()) {
        interrupt();
        cancelled = true;
    }
    return true;
}

PgResult PostgresSession::finish()
{
    bool cancelled = false;
    while (PQisBusy(connection_) && awaitInput(cancelled)) {
    }
    PgResult chosen;
    // Results must be read until null before libpq accepts another command. In a pipeline the null
    // ends one command's results, so each call takes one command.
    while (PGresult* result = PQgetResult(connection_)) {
        // A success is replaced by whatever follows, a failure by nothing: success, failure,
        // success keeps the failure. The results not kept are freed here.
        if (!chosen || !failed(chosen.get()))
            chosen.reset(result);
        else
            PQclear(result);
    }
    takeNotifications();
    noteWhetherLost();
    return chosen;
}

DbError PostgresSession::beginMoment()
{
    if (DbError error = run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", LockMet::Reading); error.isError())
        return error;
    moment_ = true;
    // A snapshot name is valid only for the transaction that exported it, so an earlier moment's
    // name must not be reused.
    momentSnapshot_.clear();
    return {};
}

void PostgresSession::endMoment()
{
    moment_ = false;
    momentSnapshot_.clear();
    (void)run("COMMIT"); // a read only: a failed COMMIT ends the transaction all the same
}

bool PostgresSession::readsApart() const
{
    return (!inTransaction() || moment_) && !temporaryObjects_;
}

DbError PostgresSession::borrowReader(std::shared_ptr<PostgresSession>& reader, std::vector<std::string>& begin)
{
    reader.reset();
    begin = {"BEGIN READ ONLY"};
    // Only a moment should get here in a transaction, as readsApart() tells. The snapshot is
    // exported for the first reader and its name reused for the later ones.
    if (inTransaction()) {
        if (momentSnapshot_.empty()) {
            const PgResult exported = query("SELECT pg_export_snapshot()");
            if (failed(exported.get()))
                return errorFromPostgres(exported.get(), connection_, LockMet::Reading);
            momentSnapshot_ = PQgetvalue(exported.get(), 0, 0);
        }
        // The server's own name of the snapshot: hexadecimal numbers and dashes, nothing to quote.
        if (momentSnapshot_.find_first_not_of("0123456789ABCDEFabcdef-") != std::string::npos)
            return DbError::make(ErrorCategory::Other, u"The server named its snapshot unreadably."_s);
        begin = {"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY",
                 "SET TRANSACTION SNAPSHOT '" + momentSnapshot_ + "'"};
    }
    {
        std::lock_guard lock(cancelGuard_);
        // A count of 1 means that only the pool holds the reader. Copying the pointer raises the
        // count and so marks it as borrowed while the lock is still held.
        for (const std::shared_ptr<PostgresSession>& idle : readers_)
            if (idle.use_count() == 1)
                reader = idle;
    }
    if (!reader) {
        // Connects without holding the lock, so interrupt() is not blocked during a slow connect.
        // The reader joins the pool only once it is connected.
        auto made = std::make_shared<PostgresSession>(login_, true, everyRow_);
        made->busyTimeoutMs_ = busyTimeoutMs_;
        if (DbError error = made->connect(); error.isError())
            return error;
        std::lock_guard lock(cancelGuard_);
        readers_.push_back(made);
        reader = std::move(made);
    }
    // The check first: settling ends what the reader's last cursor left, and waits under the check.
    reader->interruptCheck_ = interruptCheck_;
    reader->settle();
    // Follows settle(), because reading the pending answer may be what shows that the reader's
    // connection was lost.
    DbError error = reader->reconnectWhenLost();
    if (!error.isError())
        error = reader->keepProgramDate();
    if (error.isError())
        reader.reset();
    return error;
}

void PostgresSession::giveBackReader(std::shared_ptr<PostgresSession>& reader)
{
    // The ROLLBACK is sent but not waited for; its result is read by settle() at the next
    // borrowing. Letting go of the pointer then makes the reader idle again.
    if (reader && reader->inTransaction())
        reader->sendWithoutWaiting("ROLLBACK");
    reader.reset();
}

DbError PostgresSession::readerFailed(std::shared_ptr<PostgresSession>& reader, const DbError& error)
{
    giveBackReader(reader);
    if (!moment_)
        return error;
    // A small probe on this connection: if it fails too, its error is told in place of the
    // reader's.
    DbError lost = run("SELECT 1", LockMet::Reading);
    return lost.isError() ? lost : error;
}

void PostgresSession::setInterruptCheck(std::function<bool()> check)
{
    std::lock_guard lock(cancelGuard_);
    // The readers get copies first, since the check is moved from afterwards.
    for (const std::shared_ptr<PostgresSession>& reader : readers_)
        reader->interruptCheck_ = check;
    interruptCheck_ = std::move(check);
}

void PostgresSession::sendWithoutWaiting(const std::string& sql)
{
    settle();
    // If nothing could be sent, nothing is pending, and the flag has to stay false so that
    // settle() does not wait for an answer.
    unsettled_ = PQsendQuery(connection_, sql.c_str()) == 1;
    if (!unsettled_)
        noteWhetherLost();
}

void PostgresSession::readArrived()
{
    if (unsettled_ && PQconsumeInput(connection_))
        PQisBusy(connection_); // parses the rows come so far
}

PgResult PostgresSession::takeUnsettled()
{
    // With nothing pending, the caller gets a failed result instead of a wait.
    if (!unsettled_)
        return sendFailed();
    unsettled_ = false;
    return finish();
}

void PostgresSession::settle()
{
    // The result is dropped, so a failure of the pending command is not reported; finish() still
    // notes a lost connection.
    if (unsettled_)
        finish();
    unsettled_ = false;
}

PgResult PostgresSession::query(const std::string& sql)
{
    settle();
    if (!PQsendQuery(connection_, sql.c_str()))
        return sendFailed();
    return finish();
}

PgResult PostgresSession::startCopyOut(const std::string& sql)
{
    settle();
    if (!PQsendQuery(connection_, sql.c_str()))
        return sendFailed();
    // finish() cannot be used up to this point: once a COPY has started, PQgetResult keeps
    // returning its COPY_OUT result, and a loop waiting for null would not end. Successful results
    // of commands before the COPY are skipped.
    bool cancelled = false;
    for (;;) {
        while (PQisBusy(connection_) && awaitInput(cancelled)) {
        }
        PgResult result(PQgetResult(connection_));
        if (!result || PQresultStatus(result.get()) == PGRES_COPY_OUT) {
            noteWhetherLost();
            return result ? std::move(result) : sendFailed();
        }
        if (failed(result.get())) {
            finish(); // what the failure left
            return result;
        }
    }
}

int PostgresSession::nextCopyRow(char*& row)
{
    bool cancelled = false;
    for (;;) {
        const int length = PQgetCopyData(connection_, &row, 1);
        // Zero means that no complete row has come yet. A positive length, -1 and -2 are libpq's
        // own answers and go straight to the caller.
        if (length != 0)
            return length;
        if (!awaitInput(cancelled))
            return -2;
    }
}

void PostgresSession::stopCopyOut()
{
    interrupt();
    char* row = nullptr;
    // Rows already on their way have to be read and freed before the connection can take another
    // command.
    while (PQgetCopyData(connection_, &row, 0) > 0)
        PQfreemem(row);
    finish(); // the cancel's failure, or the COPY's end where it came first
}

PgResult PostgresSession::copyIn(const std::string& sql, std::string_view data)
{
    settle();
    // PQexec stops at the COPY's start, the commands before it run.
    PgResult started(PQexec(connection_, sql.c_str()));
    // A success here means that sql started no COPY, which is turned into a failure because there
    // is nowhere to put the rows.
    if (PQresultStatus(started.get()) != PGRES_COPY_IN) {
        noteWhetherLost();
        return failed(started.get()) ? std::move(started) : sendFailed();
    }
    const bool sent = PQputCopyData(connection_, data.data(), static_cast<int>(data.size())) == 1;
    // A non-null text makes the server fail the COPY, so rows sent only in part are not kept.
    if (PQputCopyEnd(connection_, sent ? nullptr : "the rows could not be sent") != 1)
        return sendFailed();
    return finish();
}

std::vector<PgResult> PostgresSession::sendPipelined(const std::function<bool()>& send, int count)
{
    settle();
    std::vector<PgResult> results;
    if (!PQenterPipelineMode(connection_)) {
        results.push_back(sendFailed());
        return results;
    }
    const bool sent = send();
    PQpipelineSync(connection_);
    // One finish() per command keeps the results in sending order. After a failure the server
    // skips the commands up to the sync, and their results count as failed too.
    for (int i = 0; i < count; ++i)
        results.push_back(finish());
    finish(); // the sync
    PQexitPipelineMode(connection_);
    // Adds one result beyond the count, so that a failed send shows at the back of the list.
    if (!sent)
        results.push_back(sendFailed());
    return results;
}

namespace {

constexpr const char* SavepointName = "wy_statement";

} // namespace

// Uses PQsendQueryParams because PQsendQuery is not allowed in pipeline mode. It takes a single
// statement, so sql must not join several with semicolons.
bool sendCommand(PGconn* connection, const std::string& sql)
{
    return PQsendQueryParams(connection, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
}

std::vector<PgResult> PostgresSession::sendEachInSavepoint(const std::function<bool()>& send, int count, bool& standing)
{
    std::vector<PgResult> results = sendPipelined(
        [&] {
            return sendCommand(connection_, std::string("SAVEPOINT ") + SavepointName) && send()
                && sendCommand(connection_, std::string("RELEASE ") + SavepointName);
        },
        count + 2);
    const bool begun = !results.empty() && !failed(results.front().get());
    // A failure makes the server skip everything after it, the RELEASE included, so a failed last
    // result means the savepoint was not released. If the SAVEPOINT itself failed, there is
    // nothing to undo.
    standing = begun && failed(results.back().get());
    return results;
}

PgResult PostgresSession::sendInSavepoint(const std::function<bool()>& send, int count, bool& standing)
{
    std::vector<PgResult> results = sendEachInSavepoint(send, count, standing);
    // The first failure is the cause; those after it only say that they were skipped.
    for (PgResult& result : results)
        if (failed(result.get()))
            return std::move(result);
    // Index 0 is the SAVEPOINT, so the caller's last command sits at count: with one command the
    // list is savepoint, command, release, and index 1 is returned.
    return std::move(results[static_cast<std::size_t>(count)]);
}

void PostgresSession::undoSavepoint(bool& standing)
{
    // Rolling back to a savepoint leaves it in place, so it is released as well; otherwise
    // savepoints of this name would pile up in the transaction.
    if (standing)
        (void)run(std::string("ROLLBACK TO SAVEPOINT ") + SavepointName + "; RELEASE "
                  + SavepointName); // after a failure
    standing = false;
}

DbError PostgresSession::run(const std::string& sql, LockMet lock)
{
    // Only here is a lost connection opened again; query() sends on the connection as it stands.
    if (DbError error = reconnectWhenLost(); error.isError())
        return error;
    const PgResult result = query(sql);
    return failed(result.get()) ? errorFromPostgres(result.get(), connection_, lock) : DbError{};
}

bool PostgresSession::inTransaction() const
{
    // A command still running and a transaction in its failed state both count as inside. A lost
    // connection does not, since its transaction is gone.
    return connection_ && !lost_ && PQtransactionStatus(connection_) != PQTRANS_IDLE;
}

DbError PostgresSession::beginWrite()
{
    failureEndsTransaction_ = false;
    if (DbError error = run("BEGIN"); error.isError())
        return error;
    // With no wait at all the lock is only tried: lock_timeout 0 would wait forever.
    const std::string take = busyTimeoutMs_ > 0 ? std::string("SELECT pg_advisory_xact_lock(") + WriteLockKey + ")"
                                                : std::string("SELECT pg_try_advisory_xact_lock(") + WriteLockKey + ")";
    // Uses query() rather than run(): a reconnect between BEGIN and this command would take the
    // lock outside the transaction.
    const PgResult result = query(take);
    DbError error;
    if (failed(result.get()))
        error = errorFromPostgres(result.get(), connection_);
    else if (busyTimeoutMs_ <= 0 && std::strcmp(PQgetvalue(result.get(), 0, 0), "t") != 0)
        error = DbError::make(ErrorCategory::Locked, u"Could not update; currently locked."_s);
    if (error.isError()) {
        (void)run("ROLLBACK"); // the failure is the one told
        return error;
    }
    writing_ = true;
    return {};
}

DbError PostgresSession::endTransaction(bool commit)
{
    writing_ = false;
    failureEndsTransaction_ = false;
    // Runs before the flag below is cleared, because rolledBack() uses it to decide whether the
    // schema version moves.
    if (!commit)
        rolledBack();
    schemaChangedInTransaction_ = false;
    return run(commit ? "COMMIT" : "ROLLBACK");
}

void PostgresSession::rolledBack()
{
    // The version moves on, not back, so anything cached since the change is dropped: 4 becomes 5
    // at the change and 6 at its rollback.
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
    // Takes in only notices that have already arrived and skips this while a command is running,
    // so it does not wait for the server.
    if (connection_ && !lost_ && !PQisBusy(connection_)) {
        PQconsumeInput(connection_);
        takeNotifications();
    }
    return schemaVersion_;
}

int PostgresSession::schemaVersionNow()
{
    // Costs a round trip, and is left out inside a transaction because the server holds notices
    // back until it ends.
    if (connection_ && !lost_ && !PQisBusy(connection_) && !inTransaction())
        (void)query(";"); // its failure is the next statement's to tell
    return schemaVersion();
}

DbError PostgresSession::announceSchemaChange()
{
    origins_.clear();
    ++schemaVersion_; // this connection reads its own change before the notice comes
    // Remembered so that a rollback moves the version again; outside a transaction there is
    // nothing to roll back.
    schemaChangedInTransaction_ = inTransaction();
    return run(std::string("NOTIFY ") + SchemaChannel);
}

void PostgresSession::takeNotifications()
{
    // Does not tell this connection's own notices from others', so a change made here moves the
    // version once when announced and again when its notice returns.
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
    // Cancels the borrowed readers too, since a pass may be running on one of them. Each takes its
    // own lock while this session's is held.
    for (const std::shared_ptr<PostgresSession>& reader : readers_)
        if (reader.use_count() > 1) // reading now
            reader->interrupt();
}

DbError PostgresSession::setBusyTimeout(int milliseconds)
{
    // Kept even if the command fails: connect() sends it again, and beginWrite() chooses between
    // waiting and trying by it.
    busyTimeoutMs_ = milliseconds;
    return run("SET lock_timeout = " + std::to_string(std::max(milliseconds, 0)));
}

ColumnOrigin PostgresSession::originOf(unsigned table, int column)
{
    // A result column computed by an expression has no table or column number, so it has no origin
    // to look up.
    if (table == InvalidOid || column <= 0)
        return {};
    const auto key = std::make_pair(table, column);
    if (const auto found = origins_.find(key); found != origins_.end())
        return found->second;
    // Every column of the table in one round trip: a statement's columns
    // are asked for one after another.
    const std::string sql = "SELECT a.attnum, c.relname, a.attname FROM pg_attribute a JOIN pg_class c "
                            "ON c.oid = a.attrelid WHERE a.attrelid = "
        + std::to_string(table) + " AND a.attnum > 0";
    const PgResult result = query(sql);
    for (int row = 0; !failed(result.get()) && row < PQntuples(result.get()); ++row)
        origins_.emplace(std::make_pair(table, std::atoi(PQgetvalue(result.get(), row, 0))),
                         ColumnOrigin{PQgetvalue(result.get(), row, 1), PQgetvalue(result.get(), row, 2)});
    // emplace() does not overwrite, so this returns the entry just loaded. If the column was not
    // found or the query failed, an empty origin is stored and the server is not asked again until
    // the cache is cleared.
    return origins_.emplace(key, ColumnOrigin{}).first->second;
}

} // namespace wy::db
