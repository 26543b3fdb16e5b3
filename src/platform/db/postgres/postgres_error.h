#pragma once
// Turns a failed libpq call into the layer's error by its SQLSTATE: the same
// categories and Jet-like texts SQLite's failures get. Internal to the layer.
#include "platform/db/engine/engine.h"

#include <libpq-fe.h>

namespace wy::db {

DbError errorFromPostgres(const PGresult* result, const PGconn* connection, LockMet lock = LockMet::Updating);

// The SQLSTATE of a failed result; empty when there is none.
std::string sqlStateOf(const PGresult* result);

// Whether a statement went through (a missing result did not).
bool succeeded(const PGresult* result);

// The SQLSTATE of the server's refusal of a connection (connectServer); empty
// when libpq failed on its own (no such host, nobody listening).
QString refusalState(const PGconn* connection);

// A connection that did not come about (connectServer; null: the wait ran
// out), told in the operator's words: no such host, nobody listening, a
// password wanted or wrong, no such database, no right to it.
DbError errorFromConnect(const PGconn* connection);

} // namespace wy::db
