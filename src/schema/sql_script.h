#pragma once
// Splits the schema's SQL files into single statements: the data layer runs
// one statement per call, and the Access dialect knows no comments.
#include <QStringList>

namespace wy::schema {

// Statements end with ";" outside a quoted text; lines that begin with "--"
// outside a quoted text are comments. The ";" is not part of the statement,
// but for the ";"s inside a CREATE TRIGGER's BEGIN … END (whose statements end
// in no CASE … END) and inside a $$ … $$ body (a PostgreSQL function's), which
// is quoted text whole.
// Text after the last ";" is a statement of its own when it is not blank.
QStringList splitSqlScript(const QString& script);

} // namespace wy::schema
