#pragma once
// An operator's own password on a set whose operators log in as themselves:
// the server's, of the operator's login. The old one is proven by a login
// with it; the new one reaches the server as a SCRAM verifier and is kept by
// the database layer for this run, so that the program's next connections
// log in with it.
#include "platform/db/db_error.h"

#include <QString>

namespace wy::startup {

struct OwnPasswordChange {
    enum class Outcome { Changed, WrongOldPassword, EmptyPassword, Failed };
    Outcome outcome = Outcome::Failed;
    db::DbError error; // Failed: why
};

// source: the set's connection string with the operator's login.
OwnPasswordChange changeOwnServerPassword(const QString& source, const QString& oldPassword,
                                          const QString& newPassword);

} // namespace wy::startup
