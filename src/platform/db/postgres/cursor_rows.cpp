#include "platform/db/postgres/cursor_rows.h"

#include "platform/db/postgres/postgres_error.h"

#include <algorithm>

namespace wy::db {

namespace {

// Rows a batch holds: few enough that a wide row's batch (two held while
// the next comes) stays in the processor's cache and its memory is taken
// again by the next, many enough that a round trip costs little beside the
// rows; the next batch is made while this one is read, so the round trips
// are not waited for.
constexpr int BatchRows = 500;

bool failedResult(const PGresult* result)
{
    return !result || PQresultStatus(result) != PGRES_TUPLES_OK;
}

std::string fetchCommand(const std::string& cursor)
{
    return "FETCH FORWARD " + std::to_string(BatchRows) + " FROM " + cursor;
}

} // namespace

CursorRows::~CursorRows()
{
    close();
}

DbError CursorRows::open(const std::shared_ptr<PostgresSession>& session, const SendDeclare& declare, PgResult& batch)
{
    close();
    batch.reset();
    name_ = "wy_rows_" + std::to_string(session->nextStatement++);
    own_ = session->readsApart();
    if (!own_) {
        session_ = session;
        bool standing = false;
        PgResult result = session_->sendInSavepoint(
            [&] {
                return declare(session_->connection(), name_)
                    && sendCommand(session_->connection(), fetchCommand(name_));
            },
            2, standing);
        if (failedResult(result.get())) {
            const DbError error = errorFromPostgres(result.get(), session_->connection(), LockMet::Reading);
            session_->undoSavepoint(standing);
            session_.reset();
            return error;
        }
        batch = std::move(result);
        fetched(batch);
        return {};
    }
    std::vector<std::string> begin;
    if (DbError error = session->borrowReader(session_, begin); error.isError())
        return error;
    std::vector<PgResult> results = session_->sendPipelined(
        [&] {
            return std::all_of(begin.begin(), begin.end(),
                               [&](const std::string& command) { return sendCommand(session_->connection(), command); })
                && declare(session_->connection(), name_) && sendCommand(session_->connection(), fetchCommand(name_));
        },
        int(begin.size()) + 2);
    for (PgResult& result : results) {
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            return session->readerFailed(session_,
                                         errorFromPostgres(result.get(), session_->connection(), LockMet::Reading));
        }
    }
    batch = std::move(results.back());
    fetched(batch);
    return {};
}

DbError CursorRows::fetch(PgResult& batch)
{
    if (!session_) {
        batch.reset();
        return {};
    }
    PgResult next;
    if (own_) {
        next = session_->takeUnsettled();
    } else {
        bool standing = false;
        next = session_->sendInSavepoint([&] { return sendCommand(session_->connection(), fetchCommand(name_)); }, 1,
                                         standing);
        if (failedResult(next.get()))
            session_->undoSavepoint(standing);
    }
    if (failedResult(next.get())) {
        const DbError error = errorFromPostgres(next.get(), session_->connection(), LockMet::Reading);
        batch.reset();
        close();
        return error;
    }
    // The batch before goes once this one is in, so that the memory it
    // leaves is taken again by the next, not handed back to the system and
    // asked for anew each batch.
    batch = std::move(next);
    fetched(batch);
    return {};
}

void CursorRows::readArrived()
{
    if (own_ && session_)
        session_->readArrived();
}

void CursorRows::fetched(const PgResult& batch)
{
    more_ = PQntuples(batch.get()) == BatchRows;
    if (!more_)
        close(); // the batch stands on its own
    else if (own_)
        session_->sendWithoutWaiting(fetchCommand(name_)); // the server makes it while this one is read
}

void CursorRows::close()
{
    more_ = false;
    if (!session_)
        return;
    if (own_)
        session_->sendWithoutWaiting("COMMIT"); // ends the cursor with its transaction
    else if (session_->inTransaction())
        (void)session_->run("CLOSE " + name_); // a failure aborts the transaction: its next statement tells
    session_.reset();
}

} // namespace wy::db
