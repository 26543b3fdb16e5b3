#pragma once
// Moving an account set on a server to its operators' own logins, by ADMIN's
// command, on a connection of the set's owner (CREATEROLE): the logins and
// the rights' privileges installed (startup/right_grants.h), the lobby's
// password the workstations will keep, ADMIN's own password, and a one-time
// password for every operator with the right to log in who has no login yet.
// Each one-time password is shown to ADMIN once, to hand over; the operator
// replaces it at the first login, and it lapses after seven days. Once every
// operator has moved, the login the workstations shared may log in no more.
#include "platform/db/db_error.h"
#include "platform/db/set_logins.h"

#include <QString>

#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

struct GivenLogin {
    QString number;
    QString name;
    QString oneTimePassword; // shown to ADMIN once, never saved
};

struct OwnLoginsMove {
    db::DbError error; // the step that failed rolled back
    std::vector<GivenLogin> given;
    QString lobbyLogin; // what the workstations log in as to read the operators' list
};

// lobbyPassword and administratorPassword may not be empty.
OwnLoginsMove moveToOwnLogins(db::Connection& owner, const QString& lobbyPassword,
                              const QString& administratorPassword);

// The same for a set this version has just made on a server (a move, a new
// set, books brought over), at once, on a connection of its own as the role
// that made it (server: its connection string, which names the database):
// no workstation need keep that role's password afterwards.
OwnLoginsMove moveMadeSetToOwnLogins(const QString& server, const QString& lobbyPassword,
                                     const QString& administratorPassword);

// Whether the set (what opens it) holds its operators' own logins; never a file.
db::DbError readHoldsOwnLogins(const QString& connectionString, bool& holds);

// Whether the set holds logins installed by an earlier version (older
// functions, wider grants), which its owner installs again at the upgrade.
db::DbError readOwnLoginsDue(const QString& connectionString, bool& due);

// What the logins may do on the set, installed again once its database was
// replaced (a restore): the logins are the server's and outlive it, their
// privileges and the set's functions are the database's. The set's owner, on
// a connection of its own.
db::DbError installOwnLoginsAgain(const QString& connectionString);

// A password of twelve letters and digits drawn from the system's random
// source, without the ones read alike (0 O 1 l I).
QString oneTimePassword();

// What the person setting the logins up is asked for and shown, wherever
// asked (a window, the command line), in the program's Chinese or in
// English: the list's login's password, which the workstations keep;
// ADMIN's own on the server; the one-time passwords to hand over, one
// operator a line (lines ended by lineEnd), shown this once.
QString lobbyPasswordPrompt(bool chinese);
QString administratorPasswordPrompt(bool chinese);
QString handOverText(const std::vector<GivenLogin>& given, bool chinese, const QString& lineEnd);

// Who has not moved over yet: operators with the right to log in whose login
// is missing or still on its one-time password.
std::vector<db::SetLogin> notMovedYet(const std::vector<db::SetLogin>& logins);

} // namespace wy::accountsets
