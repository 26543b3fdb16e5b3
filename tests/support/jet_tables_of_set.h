#pragma once
// A database's tables (an account set: the template's tables, the demo set's
// rows) as the Jet writer takes them: each table's columns with their Access
// types, Required where they hold no Null, and its rows read through the
// layer as they are written, a table at a time, never held whole.
#include "platform/db/connection.h"
#include "support/jet_writer.h"

#include <vector>

namespace wy::test {

// The source connection must stay open until the tables are written.
// Throws std::runtime_error when the catalogue cannot be read.
std::vector<jet::Table> jetTablesOf(db::Connection& source);

} // namespace wy::test
