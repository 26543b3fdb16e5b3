#include "platform/db/postgres/cursor_rows.h"

#include "platform/db/postgres/postgres_error.h"

namespace wy::db {

namespace {

// Rows a cursor's batch holds: few enough that a wide row's batch stays in
// the processor's cache and its memory is taken again by the next, many
// enough that a round trip costs little beside the rows.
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

DbError CursorRows::open(const std::shared_ptr<PostgresSession>& session, const SendQuery& send, PgResult& batch)
{
    close();
    batch.reset();
    own_ = !session->inTransaction();
    if (own_) {
        if (DbError error = session->borrowReader(session_); error.isError())
            return error;
        if (DbError error = session_->keepProgramDate(); error.isError()) {
            session_.reset();
            return error;
        }
        if (!session_->sendForRows([&] { return send(session_->connection(), {}); })) {
            const DbError error = errorFromPostgres(nullptr, session_->connection(), LockMet::Reading);
            session_.reset();
            return error;
        }
        more_ = true;
        return fetch(batch);
    }
    session_ = session;
    name_ = "wy_rows_" + std::to_string(session->nextStatement++);
    bool standing = false;
    PgResult result = session_->sendInSavepoint(
        [&] {
            return send(session_->connection(), "DECLARE " + name_ + " NO SCROLL CURSOR FOR ")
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

DbError CursorRows::fetch(PgResult& batch)
{
    batch.reset();
    if (!session_)
        return {};
    if (own_) {
        batch = session_->nextRow();
        const ExecStatusType status = batch ? PQresultStatus(batch.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE)
            return {};
        if (status == PGRES_TUPLES_OK) { // the end, no row
            close();
            return {};
        }
    } else {
        bool standing = false;
        batch = session_->sendInSavepoint([&] { return sendCommand(session_->connection(), fetchCommand(name_)); }, 1,
                                          standing);
        if (failedResult(batch.get()))
            session_->undoSavepoint(standing);
        else {
            fetched(batch);
            return {};
        }
    }
    const DbError error = errorFromPostgres(batch.get(), session_->connection(), LockMet::Reading);
    batch.reset();
    close();
    return error;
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
        session_->dropRows();
    else if (session_->inTransaction())
        session_->run("CLOSE " + name_);
    session_.reset();
}

} // namespace wy::db
