#pragma once
// The engine's own file system with one difference: a database's rollback
// journal is written a few dozen records at a time. Every page of a large
// file replaced at once (a restore's) is journalled by three writes of its
// own (its number, its bytes, its checksum), which the system otherwise
// takes one call each. The records wait in memory only until the journal is
// next synced, read, sized, cut or closed: the engine syncs it before it
// writes any page of the database, so what it counts on is on the disk then.
// Only for connections whose commits are synced (never commitUnsynced's).
// Internal to the layer.
namespace wy::db {

// The name to open a file by (sqlite3_open_v2's zVfs), registered at the first call.
const char* gatheredJournalFileSystem();

} // namespace wy::db
