/*
 * Streams a query's rows from PostgreSQL through COPY, one row for each call of next(), over a
 * reader session borrowed from the main one. open() starts the stream, next() parses rows until
 * the end or a failure, and close() gives the reader back. A finished or failed stream closes
 * itself, and the destructor covers one left midway.
 */
#include "platform/db/postgres/copy_out_rows.h"

#include "platform/db/postgres/postgres_error.h"

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

struct CopyRowFree {
    void operator()(char* row) const { PQfreemem(row); }
};

} // namespace

CopyOutRows::~CopyOutRows()
{
    close();
}

DbError CopyOutRows::open(const std::shared_ptr<PostgresSession>& session, const std::string& query, int columns)
{
    // An object may be opened again: a stream still running is stopped and its reader returned
    // first.
    close();
    failure_ = {};
    columns_ = columns;
    std::vector<std::string> begin;
    if (DbError error = session->borrowReader(session_, begin); error.isError())
        return error;
    // The transaction's start and the COPY in one round trip: COPY is no command a pipeline takes.
    std::string sql;
    for (const std::string& command : begin)
        sql += command + "; ";
    // The query as a statement may end in a semicolon, or a line's comment, which the parenthesis must not follow.
    const std::size_t end = query.find_last_not_of(" \t\r\n;");
    // Turns "SELECT a FROM t;" into "COPY (SELECT a FROM t", a line break and ") TO STDOUT".
    sql += "COPY (" + query.substr(0, end == std::string::npos ? 0 : end + 1) + "\n) TO STDOUT";
    const PgResult started = session_->startCopyOut(sql);
    if (PQresultStatus(started.get()) != PGRES_COPY_OUT) {
        return session->readerFailed(session_,
                                     errorFromPostgres(started.get(), session_->connection(), LockMet::Reading));
    }
    streaming_ = true;
    return {};
}

CopyOutRows::Step CopyOutRows::next()
{
    // Calls after the end repeat the outcome, so a failure isn't later taken for an ordinary end.
    if (!streaming_)
        return failure_.isError() ? Step::Failed : Step::Done;
    char* received = nullptr;
    const int length = session_->nextCopyRow(received);
    // libpq allocated the row, so PQfreemem must release it, on the failing path too.
    const std::unique_ptr<char, CopyRowFree> row(received);
    if (length > 0) {
        if (!readCopyRow(std::string_view(received, static_cast<std::size_t>(length)), columns_, row_, fields_))
            return failed(DbError::make(ErrorCategory::Other, u"The server's rows could not be read."_s));
        return Step::Row;
    }
    // Cleared before any close(), which would otherwise try to stop a COPY that has already ended.
    streaming_ = false;
    const PgResult ended = session_->finish();
    // Running out of rows is not yet success: the server can still report an error in the final
    // result.
    if (length == -1 && succeeded(ended.get())) {
        close();
        return Step::Done;
    }
    // The error is built while the session is still held, since failed() gives it back.
    return failed(errorFromPostgres(ended.get(), session_->connection(), LockMet::Reading));
}

CopyOutRows::Step CopyOutRows::failed(const DbError& error)
{
    failure_ = error;
    close();
    return Step::Failed;
}

void CopyOutRows::close()
{
    if (!session_)
        return;
    // A COPY left midway is stopped before the reader goes back, so the next borrower doesn't meet
    // its remaining rows.
    if (streaming_)
        session_->stopCopyOut();
    streaming_ = false;
    PostgresSession::giveBackReader(session_);
    row_.clear();
    fields_.clear();
}

} // namespace wy::db
