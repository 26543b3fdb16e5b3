#pragma once
// Work on fee rows as one immediate transaction: begun before the work,
// committed after it, rolled back on every failure (the work's, the begin's,
// the commit's). A begin that waits out the busy timeout fails as Locked.
#include "platform/db/db_error.h"

#include <functional>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::payments {

db::DbError inOneTransaction(db::Connection& connection, const std::function<db::DbError()>& work);

} // namespace wy::payments
