#pragma once
// A pause between two transactions of a long command made of many short
// ones: another workstation waiting to write takes the lock before the next
// begins, so that its save waits no longer than one of them.
namespace wy::db {

class Connection;

// Outside a transaction; nothing on a closed connection.
void letWaitingWritersIn(Connection& connection);

} // namespace wy::db
