#pragma once
// The permissions of a file the layer makes (an account set, a backup, the
// program's settings file). SQLite makes a file rw-r--r-- whatever the umask
// allows, so a second clerk of the office's group could not write it; its
// journals then take the file's permissions.
#include <QString>

#include <sys/types.h>

namespace wy::db {

// rw for everyone less the process's umask; in a setgid folder, which an
// office shares through its group, the group may also do what the owner may.
mode_t newFileMode(const QString& folder);

// Gives the file just made at path the mode newFileMode() gives its folder.
bool giveNewFileMode(const QString& path);

} // namespace wy::db
