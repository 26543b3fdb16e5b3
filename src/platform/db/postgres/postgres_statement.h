#pragma once
// A statement of the PostgreSQL engine (postgres_engine.h), run as SQLite
// would run it: prepared once on the server (again on a connection made
// anew, or when another changed the shape of a table it reads), a failure
// inside a transaction undoing that statement alone, a write outside one
// taking the write lock for itself. A pass reads its rows streamed by COPY,
// a cursor's batches or one result (platform/db/README.md, "Two engines").
// Internal to the layer.
#include "platform/db/engine/engine.h"
#include "platform/db/postgres/postgres_session.h"

#include <memory>
#include <string>

namespace wy::db {

// sql in the server's own form (postgresStatement, statement_text.h),
// prepared on the session's connection.
DbError preparePostgresStatement(std::shared_ptr<PostgresSession> session, std::string sql, StatementHandle& out);

} // namespace wy::db
