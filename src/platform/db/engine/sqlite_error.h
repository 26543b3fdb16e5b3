#pragma once
// Turns a failed SQLite call into the layer's error: the category and the
// Jet-like description operators see. Internal to the database layer.
#include "platform/db/db_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wy::db {

// What a statement was doing when it met another workstation's lock: the
// operator reads "cannot update" only for a write.
enum class LockMet { Updating, Reading };

// Reading for a statement that only reads (a transaction's own words aside),
// Updating otherwise.
LockMet lockMetBy(sqlite3_stmt* statement);

// The lock error as a read's; any other error as it is. For the callers that
// know their statement only reads when preparing it (reading the schema)
// meets a lock.
DbError asReadError(DbError error);

// The error of the last failed call on db; rc is the result code it returned.
DbError errorFromSqlite(sqlite3* db, int rc, LockMet lock = LockMet::Updating);

// The same from a result code and SQLite's message. Messages raised by the
// dialect's functions with a VB text ("Type mismatch", "Invalid use of
// Null"...) keep that text and get its category.
DbError errorFromMessage(int rc, const QString& message);

} // namespace wy::db
