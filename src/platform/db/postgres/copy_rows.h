#pragma once
// Many rows into one table of a server in one COPY: the rows as one stream
// of COPY's text form, read by the server's own input of each column's type
// as a bound parameter's text is, with no statement to prepare or describe.
// Internal to the layer.
#include "platform/db/postgres/postgres_session.h"

#include <string>
#include <vector>

namespace wy::db {

// Inside the session's open transaction (under a savepoint of its own where
// the transaction keeps standing after a failure, so that the failure undoes
// these rows alone); cells holds the rows one after another, a cell a column.
DbError copyRowsToServer(PostgresSession& session, const std::string& table, const std::vector<std::string>& columns,
                         const std::vector<RawCell>& cells);

} // namespace wy::db
