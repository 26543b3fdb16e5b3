#pragma once
// The logins of an account set on a PostgreSQL server (set_roles.sql): a
// login of its own for ADMIN and each operator, members of the set's group;
// the lobby, which reads only the operators' numbers and names for the login
// dialog; a role without login per right, holding what the right allows, of
// which an operator's login is a member while the operator holds the right.
// What the set's owner installs, and what the program asks of the server for
// the logins. A password reaches the server only as a SCRAM verifier worked
// out here, never in the clear.
#include "platform/db/db_error.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace wy::db {

class Connection;

// One line of the rights' table: what a right's role may do on a table.
struct TableGrant {
    QString table;
    QStringList privileges; // SELECT, INSERT, UPDATE, DELETE
    QStringList columns;    // empty: every column
};

struct RightGrants {
    QString right; // the rights string's key, JFD-SET
    std::vector<TableGrant> tables;
};

// Raised whenever set_roles.sql or the rights' table changes: a set keeps the
// version its logins were installed at (wy_set_logins_version()), and one of
// an earlier version is installed again by its owner at the upgrade.
inline constexpr int SetLoginsVersion = 2;

// Installs, or installs again at an upgrade, the set's logins and functions
// and the privileges of each right's role, then gives each login the right
// roles of its rights string: the set's owner (CREATEROLE) on its own
// connection, in one transaction.
DbError installSetLogins(Connection& owner, const std::vector<RightGrants>& rights);

// The lobby's login name, which each workstation's settings name.
DbError readLobbyLogin(Connection& connection, QString& login);

// The lobby's password (the set's owner), which the workstations keep.
DbError setLobbyPassword(Connection& owner, const QString& password);

// The login the workstations shared before may log in no more (the set's
// owner; refused for the owner itself).
DbError retireSharedLogin(Connection& owner, const QString& login);

// Whether the set's logins are installed: its operators log in with their
// own. Never on a file.
DbError readHoldsSetLogins(Connection& connection, bool& holds);

// The version the set's logins were installed at: 0 without logins, 1 for
// logins an earlier build installed without recording it. Never on a file (0).
DbError readSetLoginsVersion(Connection& connection, int& version);

// Whether the set's own closing is installed (wy_close_period, with the
// logins since this version): then the closing writes through it alone.
// Never on a file.
DbError readHoldsServerClosing(Connection& connection, bool& holds);

// What the closing asks of the set's function.
struct ServerClosing {
    int seenPeriod = 0; // FCurrPeriod as the closing read it
    int nextPeriod = 0; // the one after it, as the closing expects it
    QDate firstDate;    // of the next period, as the operator confirmed it
    QDate lastDate{};
    std::optional<QDate> paymentDeadline{};
    // The carried items' values as read through their expressions, JSON:
    // {"householder": {"01": "12.5"}}, the buildings' keyed by area, chr(31), building.
    QByteArray feesCarried = "{}";
    QByteArray buildingsCarried = "{}";
};

// The period-end closing's writes through the set's function, which checks
// the caller's right (期末结帐), in the caller's transaction; not closed,
// nothing written, when the set no longer stands at the period seen.
DbError closePeriodOnServer(Connection& connection, const ServerClosing& closing, bool& closed);

// The role that owns the set's database (the one its owner's tasks log in
// as), and whether the connection logged in as it. Never on a file.
DbError readSetOwner(Connection& connection, QString& owner, bool& callerIsOwner);

struct SetLogin {
    QString number; // ADMIN for ADMIN's
    QString name;
    QString login; // the server's role
    // 无登录 (none made yet), 禁止登录 (without the right to log in), else
    // 可登录; readSetLogins tells 一次性密码 (not changed yet) from 已启用.
    QString state;
};

// The operators and ADMIN with their logins, as the lobby may read them: ADMIN
// first, then by number.
DbError readLoginOperators(Connection& connection, std::vector<SetLogin>& logins);
// The same with how far each has moved over (ADMIN, 操作员管理).
DbError readSetLogins(Connection& connection, std::vector<SetLogin>& logins);

// Gives an operator (or ADMIN, number "ADMIN") a password, making the login
// where it is missing; a one-time one must be changed at the first login.
DbError setOperatorPassword(Connection& connection, const QString& number, const QString& password, bool oneTime);

// The rights string of the login the connection authenticated as.
DbError readCallerRights(Connection& connection, QString& rights);

// Whether the login holds the right on the server now: a member of the set's
// group and of the right's role, as wy_apply_rights leaves it. For a write
// the set's owner makes for an operator (a fee item's change of IC交费's
// shape), which the operator's own privileges are the right's.
DbError readLoginHoldsRight(Connection& connection, const QString& login, const QString& rightKey, bool& holds);

// Every view of the set readable by the operators' group, as the logins'
// install leaves them: the views the owner made again (the fee views after a
// fee item's change) are new objects without the group's privilege. The
// set's owner, in its transaction.
DbError grantViewsToOperators(Connection& owner);

// Takes count bill numbers in the caller's transaction through the set's
// function, which checks the caller's right (缴费单 or 缴纳管理): the last one given.
DbError takeServerBillNumbers(Connection& connection, int count, long long& last);

// The caller's own new password, which ends a one-time password.
DbError changeOwnPassword(Connection& connection, const QString& password);
DbError readOwnPasswordIsOneTime(Connection& connection, bool& oneTime);

// The rights editor's save on the server: the operator's rights string, while
// it is still readRights, and the right roles of the operator's login with
// it, in the caller's transaction; changed 0 when the row was changed meanwhile.
DbError saveOperatorRights(Connection& connection, const QString& operatorName, const QString& readRights,
                           const QString& rights, long long& changed);

} // namespace wy::db
