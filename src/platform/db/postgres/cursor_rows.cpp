#include "platform/db/postgres/cursor_rows.h"

#include "platform/db/postgres/postgres_error.h"

namespace wy::db {

namespace {

// Rows a batch holds: few enough that a wide row's batch stays small, many
// enough that the round trips cost little beside the rows.
constexpr int BatchRows = 2000;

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
    own_ = !session->inTransaction();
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
    if (DbError error = session->borrowReader(session_); error.isError())
        return error;
    if (DbError error = session_->keepProgramDate(); error.isError()) {
        session_.reset();
        return error;
    }
    std::vector<PgResult> results = session_->sendPipelined(
        [&] {
            return sendCommand(session_->connection(), "BEGIN READ ONLY") && declare(session_->connection(), name_)
                && sendCommand(session_->connection(), fetchCommand(name_));
        },
        3);
    for (PgResult& result : results) {
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const DbError error = errorFromPostgres(result.get(), session_->connection(), LockMet::Reading);
            if (session_->inTransaction())
                session_->sendWithoutWaiting("ROLLBACK");
            session_.reset();
            return error;
        }
    }
    batch = std::move(results.back());
    fetched(batch);
    return {};
}

DbError CursorRows::fetch(PgResult& batch)
{
    batch.reset();
    if (!session_)
        return {};
    if (own_) {
        batch = session_->query(fetchCommand(name_));
    } else {
        bool standing = false;
        batch = session_->sendInSavepoint([&] { return sendCommand(session_->connection(), fetchCommand(name_)); }, 1,
                                          standing);
        if (failedResult(batch.get()))
            session_->undoSavepoint(standing);
    }
    if (failedResult(batch.get())) {
        const DbError error = errorFromPostgres(batch.get(), session_->connection(), LockMet::Reading);
        batch.reset();
        close();
        return error;
    }
    fetched(batch);
    return {};
}

void CursorRows::fetched(const PgResult& batch)
{
    more_ = PQntuples(batch.get()) == BatchRows;
    if (!more_)
        close(); // the batch stands on its own
}

void CursorRows::close()
{
    more_ = false;
    if (!session_)
        return;
    if (own_)
        session_->sendWithoutWaiting("COMMIT"); // ends the cursor with its transaction
    else if (session_->inTransaction())
        session_->run("CLOSE " + name_);
    session_.reset();
}

} // namespace wy::db
