#pragma once
// Threads that read a list's keys or rows apart from the interface thread.
// Internal to the layer.

namespace wy::db {

// Lowers the calling thread's share of the processor below the interface
// thread's: a key the operator presses is served before a read ahead or a
// count that nobody is waiting for yet. Nothing else changes if the system
// refuses it.
void giveWayToTheInterface();

} // namespace wy::db
