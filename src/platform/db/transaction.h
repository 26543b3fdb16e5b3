#pragma once
// One piece of work as one transaction: all of it or none of it.

#include "platform/db/db_error.h"

#include <QString>

#include <functional>

namespace wy::db {

class Connection;

enum class TransactionStep { Begin, Commit };

// Runs work between a begin and a commit. Work reports a failure as text;
// any failure, its own or the commit's, rolls everything back. A failed
// begin or commit becomes the caller's text through describe.
QString runInTransaction(Connection& connection, const std::function<QString()>& work,
                         const std::function<QString(TransactionStep, const DbError&)>& describe);

} // namespace wy::db
