#pragma once
// On a server set whose operators log in as themselves (platform/db/set_logins.h)
// no operator's login may change a table's shape, make a database or replace
// the set: its owner's tasks (an upgrade, a restore, the year-end copy) run
// as the role that owns the set's database, whose password is asked for
// there, each time (libpq's own sources first: ~/.pgpass, a service file),
// and kept by the layer for the run only. A file, or a set whose
// workstations still log in as its owner, does them as it opens.
#include "startup/server_password.h"

#include <QString>

#include <functional>
#include <optional>

namespace wy::startup {

struct OwnerLogin {
    ServerPassword outcome = ServerPassword::Found;
    QString source;  // what opens the set for the owner's task (Found)
    QString failure; // why the owner's login is not reached (Refused)
};

// source: what opens the set (Session::aisSource, or the database tool's
// setting). ask: the person's answer to the prompt, empty when cancelled.
OwnerLogin findOwnerLogin(const QString& source, const std::function<QString(const QString&)>& ask);

// The same for work nobody waits at (the day's backup): what opens the set as
// its owner where no one need be asked (libpq's own sources, a password kept
// this run), else none.
std::optional<QString> ownerSourceUnasked(const QString& source);

} // namespace wy::startup
