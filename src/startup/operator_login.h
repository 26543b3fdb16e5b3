#pragma once
// The checks of the back-office login on the account set: the system
// operators (GY_SYSTEM) and the built-in administrator (DBUser 'ADMIN', which
// is re-created with an empty password and every right when it is missing).
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/set_logins.h"
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::startup {

struct LoggedInOperator {
    QString kind; // "A" when the administrator's own row let the operator in, otherwise "B"
    QString name;
    QString rights;
    QString number;         // empty for the administrator
    QString storedPassword; // a hash or the empty-password mark, as stored
    // A server set's own login of the operator, whose password the server
    // checked; empty on a file set and a set whose logins are not installed.
    QString serverLogin;
    bool oneTimePassword = false; // to be changed before the operator works
};

struct LoginAttempt {
    // PasswordToBeSet: an operator brought over from older books, whose password
    // the administrator has not set yet; no entry lets them in.
    enum class Outcome { LoggedIn, UnknownOperator, WrongPassword, PasswordToBeSet, NoLoginRight, Failed };
    Outcome outcome = Outcome::Failed;
    LoggedInOperator loggedIn;
    QString stepText; // Failed: the step that failed
    db::DbError error;
};

// The database the workstation names (session::Session::aisSource) opened on
// the connection for the login, once it is known to hold an account set at all
// (its settings table). A server database is looked at first, through a
// connection that installs nothing, since the Access dialect's functions go
// into a server database as it opens: an empty one holds none. A file is
// looked at through the connection that opened it, or apart where it does not
// open. A database that cannot be looked at is told by the open, in its own
// words.
struct LoginSetOpening {
    enum class Outcome { Opened, HoldsNoSet, OpenFailed };
    Outcome outcome = Outcome::OpenFailed;
    QString openError; // OpenFailed: the open's own words
};
LoginSetOpening openLoginSet(db::Connection& connection, const QString& source, bool onServer);

// True for the number that selects the built-in administrator, in any letter case.
bool isAdministratorNumber(const QString& number);

class OperatorLogin {
public:
    explicit OperatorLogin(db::Connection& connection);

    // The set is on a server (source: its connection string, the lobby's
    // login): where its logins are installed, the list comes from the server
    // and the password is checked by logging in as the operator's login.
    void setServerSource(const QString& source);
    // Whether the loaded list is the server's logins.
    bool usesServerLogins() const { return serverLogins_; }

    // Reads the list of system operators; it stays open while the login lives.
    db::DbError loadOperators();
    void closeOperators();

    // Whether a number may stay in the number box: the administrator, empty,
    // or the number of an operator in the list.
    bool acceptsNumber(const QString& number);

    LoginAttempt confirm(const QString& number, const QString& password);

    // Whether ADMIN logs in with an empty password (as the template makes
    // it, or as it comes back when its row is lost): what the login's hint
    // may tell. Of the password nothing else is told.
    db::DbError readAdministratorWithoutPassword(bool& withoutPassword);

private:
    bool findOperator(const QString& number);
    const db::SetLogin* findServerLogin(const QString& number) const;
    LoginAttempt confirmServerLogin(const QString& number, const QString& password);
    LoginAttempt confirmAdministrator(const QString& password);
    LoginAttempt confirmOperator(const QString& number, const QString& password);

    db::Connection& connection_;
    db::Recordset operators_;
    QString serverSource_;
    bool serverLogins_ = false;
    std::vector<db::SetLogin> logins_;
};

} // namespace wy::startup
