#pragma once
// Brings an account set made by an earlier version of the template up to the
// current one: its views are made again so that each keeps the SELECT it was
// made from (grouped reports read only the joins they need), then the
// template's indexes it lacks are built (the lists read their rows in order
// from them instead of sorting) and its schema version is raised. Each is one
// write, the version last. A set at the current version is only read.
#include <QString>

namespace wy::schema {

// Empty when the set is up to date, else why it could not be brought there (a
// read-only file, another workstation writing, a file that is no account set);
// the set is then left as it was.
QString upgradeAccountSet(const QString& path);

} // namespace wy::schema
