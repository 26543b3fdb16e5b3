#pragma once
// What each right of the rights editor allows on a server, as privileges on
// the set's tables: the one table from which a server set's right roles are
// made (db::installSetLogins). Every operator's login reads every table but
// the trail and DBUser; a right adds the writes its windows make. What a
// command writes as a whole beyond a right's privileges (taking bill numbers,
// the rights editor's save, an operator's password) is a function of the set
// that checks the caller's right on the server (set_roles.sql).
#include "platform/db/set_logins.h"

#include <vector>

namespace wy::startup {

const std::vector<db::RightGrants>& rightGrants();

} // namespace wy::startup
