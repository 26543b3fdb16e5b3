#pragma once
// The account set's tables as a database on a PostgreSQL server holds them.
#include "platform/db/db_error.h"

#include <QStringList>

namespace wy::db {

// The CREATE TABLE, CREATE INDEX and INSERT … VALUES statements of a script of
// the template's form (SQLite's declared types, COLLATE NOCASE) as the server's
// statements, in order. The scripts are the program's own, so a statement
// outside that form is a fault of the program: it stops the program.
QStringList serverTableStatements(const QStringList& sqliteStatements);

// The same of a table the office added (its names its own): a name the server
// would cut, past its 63 bytes (the folded key's index named after the table
// among them), is refused naming it and the limit, as anything else the
// server's form has no word for.
DbError serverTableStatementsOf(const QStringList& sqliteStatements, QStringList& statements);

// Why a server cannot hold a name of a table's or column's as it stands:
// longer than its 63 bytes, which it would cut without a word.
DbError serverNameRefused(const QString& name);

} // namespace wy::db
