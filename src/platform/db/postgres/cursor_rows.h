#pragma once
// A query's rows fetched from a server cursor in batches, so that a pass over
// a large table holds one batch at a time, never the whole result. Inside the
// connection's transaction the cursor is the transaction's and sees its
// writes; where the connection reads apart (outside a transaction, or in one
// moment of the database) it is declared on a reading connection of its own,
// in a read transaction (of the same moment) that ends with the rows, so that
// the connection itself stays free for other statements meanwhile, and the
// server makes the next batch while the caller reads one. Internal to the
// layer.
#include "platform/db/db_error.h"
#include "platform/db/postgres/postgres_session.h"

#include <functional>
#include <memory>
#include <string>

namespace wy::db {

class CursorRows {
public:
    // Sends "DECLARE <cursor> NO SCROLL CURSOR FOR …" with the statement's values.
    using SendDeclare = std::function<bool(PGconn*, const std::string& cursor)>;

    CursorRows() = default;
    ~CursorRows();
    CursorRows(const CursorRows&) = delete;
    CursorRows& operator=(const CursorRows&) = delete;

    // Declares the cursor and fetches the first batch into batch.
    DbError open(const std::shared_ptr<PostgresSession>& session, const SendDeclare& declare, PgResult& batch);
    // Whether rows may follow the batch just fetched.
    bool more() const { return more_; }
    // The next batch; empty after the last. On a reading connection of its
    // own it was asked for when the batch before came.
    DbError fetch(PgResult& batch);
    // Takes in rows of the next batch come meanwhile, waiting for none.
    void readArrived();
    // Lets the cursor go; its connection is free again.
    void close();

private:
    void fetched(const PgResult& batch);

    std::shared_ptr<PostgresSession> session_; // the statement's own, or a reading one
    bool own_ = false;                         // a reading connection, its transaction the cursor's
    std::string name_;
    bool more_ = false;
};

} // namespace wy::db
