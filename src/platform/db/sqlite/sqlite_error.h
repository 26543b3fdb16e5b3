#pragma once
// Turns a failed SQLite call into the layer's error: the category and the
// Jet-like description operators see. Internal to the database layer.
#include "platform/db/engine/engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wy::db {

// Reading for a statement that only reads (a transaction's own words aside),
// Updating otherwise.
LockMet lockMetBy(sqlite3_stmt* statement);

// The error of the last failed call on db; rc is the result code it returned.
DbError errorFromSqlite(sqlite3* db, int rc, LockMet lock = LockMet::Updating);

// The same from a result code and SQLite's message. Messages raised by the
// dialect's functions with a VB text ("Type mismatch", "Invalid use of
// Null"...) keep that text and get its category.
DbError errorFromMessage(int rc, const QString& message);

} // namespace wy::db
