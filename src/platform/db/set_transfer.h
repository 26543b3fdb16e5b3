#pragma once
// What a copy of a whole database from one engine to another needs of the
// layer beside the dialect: one consistent read of the source over many
// statements, and the target's tables made in its engine's own SQL inside the
// same transaction as the rows written through the dialect, so that a copy
// broken off leaves nothing behind.
#include "platform/db/connection.h"

#include <QString>

namespace wy::db {

// While it lives, the statements of the connection see the database as it was
// when it began, and wait for no writer (other workstations write meanwhile).
class OneMomentRead {
public:
    explicit OneMomentRead(Connection& connection);
    ~OneMomentRead();
    OneMomentRead(const OneMomentRead&) = delete;
    OneMomentRead& operator=(const OneMomentRead&) = delete;
    // Why the read could not begin; none when it did.
    const DbError& error() const { return error_; }

private:
    Connection& connection_;
    DbError error_;
};

// Runs one statement of the engine's own SQL (a table, index or trigger as
// the engine writes it) on a connection of any dialect, in its open
// transaction; the dialect sees the schema change at its next statement.
DbError executeNative(Connection& connection, const QString& sql);

} // namespace wy::db
