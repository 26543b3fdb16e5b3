#pragma once
// A query's rows read a part at a time, so that a pass over a large table
// never holds the whole result. Inside the connection's transaction they come
// from a cursor of the transaction, fetched in batches, and see its writes;
// outside one the query runs on a reading connection of its own, its rows
// coming one at a time as the server makes them (libpq's single-row mode), so
// that the server works on while the caller reads and the connection itself
// stays free for other statements meanwhile. Internal to the layer.
#include "platform/db/db_error.h"
#include "platform/db/postgres/postgres_session.h"

#include <functional>
#include <memory>
#include <string>

namespace wy::db {

class CursorRows {
public:
    // Sends the query with the statement's values, after the given words
    // ("DECLARE <cursor> NO SCROLL CURSOR FOR ", or none).
    using SendQuery = std::function<bool(PGconn*, const std::string& before)>;

    CursorRows() = default;
    ~CursorRows();
    CursorRows(const CursorRows&) = delete;
    CursorRows& operator=(const CursorRows&) = delete;

    // Sends the query and takes its first rows into batch.
    DbError open(const std::shared_ptr<PostgresSession>& session, const SendQuery& send, PgResult& batch);
    // Whether rows may follow the batch just taken.
    bool more() const { return more_; }
    // The next rows; empty after the last.
    DbError fetch(PgResult& batch);
    // Lets the rows go; the connection is free again.
    void close();

private:
    void fetched(const PgResult& batch);

    std::shared_ptr<PostgresSession> session_; // the statement's own, or a reading one
    bool own_ = false;                         // a reading connection, its rows one at a time
    std::string name_;
    bool more_ = false;
};

} // namespace wy::db
