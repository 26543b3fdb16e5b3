#pragma once
// The account set's tables as a database on a PostgreSQL server holds them.
#include <QStringList>

namespace wy::db {

// The CREATE TABLE, CREATE INDEX and INSERT … VALUES statements of a script of
// the template's form (SQLite's declared types, COLLATE NOCASE) as the server's
// statements, in order. The scripts are the program's own, so a statement
// outside that form is a fault of the program: it stops the program.
QStringList serverTableStatements(const QStringList& sqliteStatements);

} // namespace wy::db
