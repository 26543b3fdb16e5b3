#pragma once
// The command-line SQL shell over the database layer: one statement per input
// line; a query prints its rows as tab-separated text, any other statement
// the number of rows it changed, a failure "error: <category>: <description>".
#include "platform/db/connection.h"

#include <QTextStream>

namespace wy::tools {

// Runs every line of in on the connection; returns the number of failed lines.
int runSqlShell(db::Connection& connection, QTextStream& in, QTextStream& out);

} // namespace wy::tools
