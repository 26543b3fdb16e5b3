#pragma once
// Turns a failed libpq call into the layer's error by its SQLSTATE: the same
// categories and Jet-like texts SQLite's failures get. Internal to the layer.
#include "platform/db/engine/engine.h"

#include <libpq-fe.h>

namespace wy::db {

DbError errorFromPostgres(const PGresult* result, const PGconn* connection, LockMet lock = LockMet::Updating);

// The SQLSTATE of a failed result; empty when there is none.
std::string sqlStateOf(const PGresult* result);

} // namespace wy::db
