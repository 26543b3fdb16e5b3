/*
 * Opens an account set for login and checks an operator's number and password against it.
 * openLoginSet comes first; then loadOperators decides between two sources, the operator table
 * read over the connection or the list of server logins, and records the choice in serverLogins_.
 * acceptsNumber and confirm follow that flag, so both depend on the last load. A check ends in a
 * LoginAttempt, which carries the operator's data on success, a step text and error on failure, or
 * else just the reason for refusing.
 */
#include "startup/operator_login.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/row_pass.h"
#include "platform/db/server_reach.h"
#include "platform/db/write_steps.h"
#include "session/database_connections.h"
#include "session/operator_password.h"
#include "session/server_location.h"
#include "startup/has_right.h"
#include "startup/password_check.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

LoginAttempt failed(const QString& stepText, const db::DbError& error)
{
    LoginAttempt attempt;
    attempt.outcome = LoginAttempt::Outcome::Failed;
    attempt.stepText = stepText;
    attempt.error = error;
    return attempt;
}

LoginAttempt outcome(LoginAttempt::Outcome kind)
{
    LoginAttempt attempt;
    attempt.outcome = kind;
    return attempt;
}

// The column names are UTF-8 literals, some of them Chinese, so they are decoded as UTF-8.
QString text(const db::Recordset& row, const char* column)
{
    return row.value(QString::fromUtf8(column)).toText();
}

// Whether the open database holds an account set: false only when its tables were read and the settings table is not
// among them.
bool holdsNoSet(db::Connection& connection)
{
    QStringList tables;
    // When the tables cannot be read the answer is false, so a read error is not reported as a
    // database without a set.
    return !db::readTableNames(connection, tables).isError() && !tables.contains(u"MMAisSet"_s, Qt::CaseInsensitive);
}

// Looks into the source over a connection of its own, so the caller's connection is not touched. A
// source that does not open gives false, which leaves the caller with its own open error.
bool holdsNoSet(const QString& source)
{
    db::Connection probe(db::nativeSqlite());
    if (probe.open(session::connectionStringFor(u"ACCESS"_s, source)).isError())
        return false;
    const bool none = holdsNoSet(probe);
    (void)probe.close(); // it only read: a close that fails loses nothing
    return none;
}

} // namespace

LoginSetOpening openLoginSet(db::Connection& connection, const QString& source, bool onServer)
{
    LoginSetOpening opening;
    opening.outcome = LoginSetOpening::Outcome::HoldsNoSet;
    // On a server the probe comes before OpenDB, so a database without a set is not opened on the
    // caller's connection.
    if (onServer && holdsNoSet(source))
        return opening;
    opening.openError = session::OpenDB(u"ACCESS"_s, connection, source);
    // For a file the question comes after OpenDB: over the open connection when that worked, else
    // through the probe. The open error is cleared when no set is there, since the outcome then
    // says it all.
    if (!onServer && (opening.openError.isEmpty() ? holdsNoSet(connection) : holdsNoSet(source))) {
        opening.openError.clear();
        return opening;
    }
    opening.outcome =
        opening.openError.isEmpty() ? LoginSetOpening::Outcome::Opened : LoginSetOpening::Outcome::OpenFailed;
    return opening;
}

// "admin" and "Admin" count too, but spaces are not trimmed.
bool isAdministratorNumber(const QString& number)
{
    return number.toUpper() == u"ADMIN";
}

OperatorLogin::OperatorLogin(db::Connection& connection) : connection_(connection)
{
}

// To be set before loadOperators, which takes an empty source to mean that there are no server
// logins to look for.
void OperatorLogin::setServerSource(const QString& source)
{
    serverSource_ = source;
}

db::DbError OperatorLogin::loadOperators()
{
    // Both sources are reset before reading, so a second load, or one that fails, does not mix
    // with the operators of the one before.
    operators_.close();
    logins_.clear();
    serverLogins_ = false;
    if (!serverSource_.isEmpty()) {
        if (db::DbError error = db::readHoldsSetLogins(connection_, serverLogins_); error.isError())
            return error;
        // With server logins the operator table is not opened, and operators_ stays closed.
        if (serverLogins_)
            return db::readLoginOperators(connection_, logins_);
    }
    return operators_.open(u"Select FNO,Fname, 登录密码, 权限 From GY_SYSTEM", connection_, db::CursorType::Static,
                           db::LockType::ReadOnly);
}

void OperatorLogin::closeOperators()
{
    operators_.close();
}

// Leaves operators_ on the row it found, which confirmOperator then reads; a new search in between
// would change whose password is checked.
bool OperatorLogin::findOperator(const QString& number)
{
    if (!operators_.isOpen())
        return false;
    // An earlier search may have moved the cursor, so this one starts again from the first row. An
    // empty table has no row to move to.
    if (operators_.recordCount() != 0)
        db::firstRow(operators_);
    const db::DbError error = operators_.find(u"FNO"_s, db::FindOp::Equal, number);
    return !error.isError() && !operators_.eof();
}

// The result points into logins_ and holds only until the next loadOperators; null when no number
// matches.
const db::SetLogin* OperatorLogin::findServerLogin(const QString& number) const
{
    for (const db::SetLogin& login : logins_)
        if (login.number.compare(number, Qt::CaseInsensitive) == 0)
            return &login;
    return nullptr;
}

// An empty number is accepted, as nothing has been entered yet to object to. The administrator is
// accepted without a search, since that account is kept in DBUser and not among the operators;
// with server logins it must be in the list like the others.
bool OperatorLogin::acceptsNumber(const QString& number)
{
    if (serverLogins_)
        return number.isEmpty() || findServerLogin(number);
    return number.isEmpty() || isAdministratorNumber(number) || findOperator(number);
}

LoginAttempt OperatorLogin::confirm(const QString& number, const QString& password)
{
    // Tested before the number, so with server logins the administrator is checked by the server
    // too and DBUser is not read.
    if (serverLogins_)
        return confirmServerLogin(number, password);
    return isAdministratorNumber(number) ? confirmAdministrator(password) : confirmOperator(number, password);
}

LoginAttempt OperatorLogin::confirmServerLogin(const QString& number, const QString& password)
{
    const db::SetLogin* login = findServerLogin(number);
    if (!login)
        return outcome(LoginAttempt::Outcome::UnknownOperator);
    // The two states that rule a login out are answered from the list, before the server is
    // contacted.
    if (login->state == u"无登录")
        return outcome(LoginAttempt::Outcome::PasswordToBeSet);
    if (login->state == u"禁止登录")
        return outcome(LoginAttempt::Outcome::NoLoginRight);
    // The server checks the password: a login made with it is the operator's proof, and the layer keeps it.
    const QString source = session::serverLoginAs(serverSource_, login->login);
    // An empty password is left out of the string. If the server then asks for one, the answer is
    // the same as for a wrong password.
    const db::ServerReach reached =
        db::reachServer(password.isEmpty() ? source : source + u" "_s + db::serverSetting(u"password"_s, password));
    switch (reached.outcome) {
    case db::ServerReach::Outcome::Reached: break;
    case db::ServerReach::Outcome::PasswordNeeded:
    case db::ServerReach::Outcome::WrongPassword: return outcome(LoginAttempt::Outcome::WrongPassword);
    case db::ServerReach::Outcome::Refused: return failed(u"登录数据库服务器失败！"_s, reached.error);
    }
    // The rights are read over a connection made as the operator, because the question is about
    // the caller; the shared connection may belong to another login.
    db::Connection own(db::nativeSqlite());
    LoginAttempt attempt = outcome(LoginAttempt::Outcome::LoggedIn);
    db::DbError error = own.openServer(source);
    // Each step runs only when the one before it succeeded, so error keeps the first failure, and
    // the close below is reached either way.
    if (!error.isError())
        error = db::readCallerRights(own, attempt.loggedIn.rights);
    if (!error.isError())
        error = db::readOwnPasswordIsOneTime(own, attempt.loggedIn.oneTimePassword);
    (void)own.close(); // it only read
    if (error.isError())
        return failed(u"读取操作员权限失败！"_s, error);
    // The administrator needs no SERVER right to log in; other operators do, and an ALL=T entry
    // gives it to them as well.
    const bool administrator = isAdministratorNumber(login->number);
    if (!administrator && !HasRight(u"SERVER"_s, attempt.loggedIn.rights))
        return outcome(LoginAttempt::Outcome::NoLoginRight);
    attempt.loggedIn.kind = administrator ? u"A"_s : u"B"_s;
    attempt.loggedIn.name = login->name;
    // Empty for the administrator, as in confirmAdministrator; otherwise the number as the list
    // spells it, not as it was typed.
    attempt.loggedIn.number = administrator ? QString() : login->number;
    attempt.loggedIn.serverLogin = login->login;
    return attempt;
}

db::DbError OperatorLogin::readAdministratorWithoutPassword(bool& withoutPassword)
{
    db::Recordset admin;
    if (db::DbError error = admin.open(u"SELECT FUserPassword FROM DBUser WHERE FUserName='ADMIN'", connection_,
                                       db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        error.isError())
        return error;
    // A missing row counts as no password, because confirmAdministrator would restore the account
    // with an empty one. On a read error withoutPassword is left as it was.
    withoutPassword = admin.eof() || passwordMatches(QString(), text(admin, "FUserPassword"));
    return {};
}

LoginAttempt OperatorLogin::confirmAdministrator(const QString& password)
{
    const db::Sql select = u"SELECT * FROM DBUser WHERE FUserName='ADMIN'";
    db::Recordset admin;
    db::DbError error = admin.open(select, connection_, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    if (error.isError())
        return failed(u"打开系统超级管理员表失败！"_s, error);
    if (admin.eof()) {
        // The administrator is never lost for good: back with an empty password and every right.
        const QString restoreStep = u"系统超级管理员表记录丢失，同时恢复失败！"_s;
        // Closed before the insert because the same recordset is opened again afterwards to read
        // the restored row.
        admin.close();
        db::WriteSteps steps(connection_, restoreStep);
        steps.run(restoreStep,
                  u"Insert Into DBUser (FUserName,FUserPassword,FUserLevel,FAttrib,FPOWER) "
                  "Values ('ADMIN',?,'A',1,'ALL=T')",
                  {session::emptyPasswordMark()});
        // Another workstation that restored it first has done the same.
        if (!steps.finish(restoreStep).isEmpty() && steps.error().category != db::ErrorCategory::KeyViolation)
            error = steps.error();
        // Read back rather than assumed: after a key violation the row is the other workstation's.
        // It then goes through the same password checks as a row found at once.
        if (!error.isError())
            error = admin.open(select, connection_, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        if (error.isError())
            return failed(restoreStep, error);
        if (admin.eof())
            return failed(restoreStep, db::DbError::make(db::ErrorCategory::Other, u"没有记录。"_s));
    }
    // Tested before the password is compared, so this mark leads to PasswordToBeSet whatever was
    // typed.
    if (text(admin, "FUserPassword") == session::passwordToBeSetMark())
        return outcome(LoginAttempt::Outcome::PasswordToBeSet);
    if (!passwordMatches(password, text(admin, "FUserPassword")))
        return outcome(LoginAttempt::Outcome::WrongPassword);
    LoginAttempt attempt = outcome(LoginAttempt::Outcome::LoggedIn);
    // Filled by position: kind, name, rights, number, stored password, server login and the
    // one-time mark. confirmOperator uses the same order, so a field added in between must be
    // added in both.
    attempt.loggedIn = {u"A"_s,    text(admin, "FUserName"),     text(admin, "FPOWER"),
                        QString(), text(admin, "FUserPassword"), QString(),
                        false};
    return attempt;
}

LoginAttempt OperatorLogin::confirmOperator(const QString& number, const QString& password)
{
    if (!findOperator(number))
        return outcome(LoginAttempt::Outcome::UnknownOperator);
    const QString stored = text(operators_, "登录密码");
    if (stored == session::passwordToBeSetMark())
        return outcome(LoginAttempt::Outcome::PasswordToBeSet);
    if (!passwordMatches(password, stored))
        return outcome(LoginAttempt::Outcome::WrongPassword);
    const QString rights = text(operators_, "权限");
    // Asked only after the password matched, so a wrong password is reported as such even for an
    // operator without the right. Rights of "SERVER=F,ALL=T" still log in.
    if (!HasRight(u"SERVER"_s, rights))
        return outcome(LoginAttempt::Outcome::NoLoginRight);
    LoginAttempt attempt = outcome(LoginAttempt::Outcome::LoggedIn);
    // Name and number come from the row, so the session gets the number as stored even if it was
    // typed differently.
    attempt.loggedIn = {u"B"_s, text(operators_, "FName"), rights, text(operators_, "FNO"), stored, QString(), false};
    return attempt;
}

} // namespace wy::startup
