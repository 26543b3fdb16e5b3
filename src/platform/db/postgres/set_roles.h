#pragma once
// The script of an account set's logins on a server (set_roles.sql), and the
// SCRAM verifier a password reaches the server as. Internal to the layer.
#include "platform/db/db_error.h"

#include <string>

namespace wy::db {
class EngineConnection;
} // namespace wy::db

namespace wy::db::postgres {

std::string setRolesScript();

// Whether the engine is a server's.
bool isServerEngine(EngineConnection& engine);

// The verifier libpq works out for the login's password (SCRAM-SHA-256, a
// fresh salt), without asking the server: what ALTER ROLE … PASSWORD keeps.
// The role that owns the connection's database, and the login the session
// authenticated as.
DbError readDatabaseOwner(EngineConnection& engine, std::string& owner, std::string& caller);

// Whether the login is a member of the set's group and of the right's role.
DbError readLoginHoldsRight(EngineConnection& engine, const std::string& login, const std::string& rightKey,
                            bool& holds);

// Every view of the set's schema the group may not read yet given to it to read.
DbError grantViewsToGroup(EngineConnection& engine);

DbError scramVerifier(EngineConnection& engine, const std::string& password, const std::string& login,
                      std::string& verifier);

} // namespace wy::db::postgres
