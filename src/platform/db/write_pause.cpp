/*
 * Hands the pause to the connection's engine, and does nothing while a transaction is running.
 */
#include "platform/db/write_pause.h"

#include "platform/db/connection_access.h"
#include "platform/db/engine/connection_core.h"

namespace wy::db {

void letWaitingWritersIn(Connection& connection)
{
    if (connection.isOpen() && !connection.inTransaction())
        ConnectionAccess::core(connection)->engine().letWaitingWritersIn();
}

} // namespace wy::db
