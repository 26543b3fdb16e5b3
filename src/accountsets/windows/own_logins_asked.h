#pragma once
// What the person gives and is shown when a server set's operators move to
// logins of their own (accountsets/own_logins.h), by ADMIN's command or as a
// set is made on a server: the passwords of the list's login and of ADMIN,
// each typed twice, and the one-time passwords shown once, to hand over.
#include "accountsets/own_logins.h"

#include <QString>

#include <vector>

namespace wy::accountsets {

// A password typed twice alike, in boxes titled caption; empty when the
// person gave none.
QString passwordTwice(const QString& prompt, const QString& caption);

// The list's login's password, which the workstations keep; empty when none given.
QString askLobbyPassword(const QString& caption);
// ADMIN's password on the server; empty when none given.
QString askAdministratorPassword(const QString& caption);

// The one-time passwords to hand over, shown this once (nothing when none);
// setName, when given, says whose they are.
void showGiven(const std::vector<GivenLogin>& given, const QString& caption, const QString& setName = {});

} // namespace wy::accountsets
