#pragma once
// One running instance of the program per user: a lock file in the user's runtime
// folder (XDG_RUNTIME_DIR), held until the process ends.
#include <QString>

namespace wy::startup {

// The lock file's path: wuye.lock in the user's runtime folder.
QString instanceLockPath();

// Takes the lock at the path, once per process; false when another running
// program holds it.
bool takeInstanceLock(const QString& path);

} // namespace wy::startup
