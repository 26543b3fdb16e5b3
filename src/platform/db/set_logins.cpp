/*
 * Manages an account set's server logins by calling SQL functions kept in the set's database and
 * turning their text answers into C++ values. Calls go through the connection's open engine, and a
 * closed connection gives closedError() before any SQL is sent. The install opens and commits a
 * transaction of its own; the other calls open none, so they take part in whatever transaction the
 * caller holds. Setting a password takes three steps in order: find the login's name, work out a
 * verifier for that name, send the verifier. An output value means something only when the
 * returned error is clear.
 */
#include "platform/db/set_logins.h"

#include "platform/db/connection_access.h"
#include "platform/db/engine/connection_core.h"
#include "platform/db/postgres/set_roles.h"

#include <QFile>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

// Null stands both for a connection without a core and for one that is closed, and callers answer
// either with closedError(). The engine belongs to the core, so the pointer is used within the
// call and not kept.
EngineConnection* openEngineOf(const Connection& connection)
{
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    return core && core->isOpen() ? &core->engine() : nullptr;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// One statement of the set's functions; its first column's texts.
DbError callSet(Connection& connection, const char* sql, const std::vector<std::string>& parameters,
                std::vector<std::string>* out = nullptr)
{
    EngineConnection* engine = openEngineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    std::vector<std::string> ignored;
    // The answer is collected even when the caller wants none, so a function called only for its
    // effect runs the same way as one that is read, and its error is still returned.
    return columnTexts(*engine, sql, parameters, 0, out ? *out : ignored);
}

// The rows of a function giving logins, each its fields joined by the unit separator.
DbError readLogins(Connection& connection, const char* sql, std::vector<SetLogin>& logins)
{
    logins.clear();
    std::vector<std::string> rows;
    if (DbError error = callSet(connection, sql, {}, &rows); error.isError())
        return error;
    for (const std::string& row : rows) {
        // The separator is the character chr(31) puts between the fields in the queries. value()
        // gives an empty string for a field that is not there, so a short row cannot index past
        // the end.
        const QStringList fields = QString::fromStdString(row).split(QChar(0x1f));
        logins.push_back({fields.value(0), fields.value(1), fields.value(2), fields.value(3)});
    }
    // The server gives them in no order: ADMIN first, then by number, as the lists show them.
    std::sort(logins.begin(), logins.end(), [](const SetLogin& a, const SetLogin& b) {
        // false sorts before true, so the first half of the pair puts ADMIN at the front. The
        // other numbers compare as text: "10" comes before "9", and "09" before "10".
        return std::pair(a.number != u"ADMIN"_s, a.number) < std::pair(b.number != u"ADMIN"_s, b.number);
    });
    return {};
}

// A SCRAM verifier of the password for the login, or the failure.
DbError verifierOf(Connection& connection, const QString& login, const QString& password, std::string& verifier)
{
    EngineConnection* engine = openEngineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    return postgres::scramVerifier(*engine, utf8(password), utf8(login), verifier);
}

// The role's name is asked of the server, not put together here. An answer without rows is no
// error: login is then empty.
DbError loginOf(Connection& connection, const QString& number, QString& login)
{
    std::vector<std::string> named;
    if (DbError error = callSet(connection, "SELECT wy_operator_role(?)", {utf8(number)}, &named); error.isError())
        return error;
    login = named.empty() ? QString() : QString::fromStdString(named.front());
    return {};
}

// Runs the work in one transaction of the engine, rolled back on a failure.
template <typename Work>
DbError inOneTransaction(Connection& connection, Work work)
{
    EngineConnection* engine = openEngineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    // When the transaction cannot be started the work is not run, and there is nothing to roll
    // back.
    if (DbError error = engine->beginWrite(); error.isError())
        return error;
    if (DbError error = work(*engine); error.isError()) {
        (void)engine->rollback(); // the failure is the one told
        return error;
    }
    // The commit's own failure is the result too, so the caller hears of success only after the
    // commit went through.
    return engine->commit();
}

// Whether the set on a server holds the function of that signature; never on a file.
DbError readHoldsFunction(Connection& connection, const char* signature, bool& holds)
{
    holds = false;
    EngineConnection* engine = openEngineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    // A file leaves here with holds false and no error, before a query that only PostgreSQL
    // understands.
    if (!postgres::isServerEngine(*engine))
        return {};
    std::vector<std::string> present;
    // to_regprocedure gives NULL for a function that does not exist, where a cast to regprocedure
    // would raise an error and abort the caller's transaction. The signature's argument types
    // count: a function of the same name with other arguments is not found.
    DbError error = callSet(connection, "SELECT (to_regprocedure(?) IS NOT NULL)::text", {signature}, &present);
    holds = !error.isError() && !present.empty() && present.front() == "true";
    return error;
}

std::string dateText(const QDate& date)
{
    return date.isValid() ? utf8(date.toString(u"yyyy-MM-dd"_s)) : std::string();
}

} // namespace

DbError installSetLogins(Connection& owner, const std::vector<RightGrants>& rights)
{
    return inOneTransaction(owner, [&](EngineConnection& engine) {
        // SET LOCAL ends with the transaction, so notices are silenced for this install and not
        // for the connection's later work. The script comes first because the calls below use the
        // functions it installs.
        if (DbError error = engine.run("SET LOCAL client_min_messages = warning;\n" + postgres::setRolesScript());
            error.isError())
            return error;
        std::vector<std::string> ignored;
        const std::string version = utf8(QString::number(SetLoginsVersion));
        if (DbError error =
                columnTexts(engine, "SELECT wy_record_logins_version(?::integer)::text", {version}, 0, ignored);
            error.isError())
            return error;
        for (const RightGrants& right : rights) {
            // Made once for each right ahead of its table grants, also for a right whose list of
            // tables is empty.
            if (DbError error = columnTexts(engine, "SELECT wy_grant_right(?, NULL, NULL, NULL, true)::text",
                                            {utf8(right.right)}, 0, ignored);
                error.isError())
                return error;
            // Lists travel as one comma-joined text: SELECT and UPDATE are bound as
            // "SELECT,UPDATE" and split again on the server, so no column name here may hold a
            // comma. The columns are bound twice because each placeholder takes a parameter of its
            // own. An empty list joins to '' and becomes NULL, which stands for every column.
            for (const TableGrant& grant : right.tables)
                if (DbError error =
                        columnTexts(engine,
                                    "SELECT wy_grant_right(?, ?, string_to_array(?, ','), "
                                    "CASE WHEN ? = '' THEN NULL ELSE string_to_array(?, ',') END, false)::text",
                                    {utf8(right.right), utf8(grant.table), utf8(grant.privileges.join(u',')),
                                     utf8(grant.columns.join(u',')), utf8(grant.columns.join(u','))},
                                    0, ignored);
                    error.isError())
                    return error;
        }
        // The logins follow the grants, and the rights are applied last, when both the right
        // roles' privileges and the logins are in place. A failure in either call undoes the whole
        // install.
        if (DbError error = columnTexts(engine, "SELECT wy_install_logins()::text", {}, 0, ignored); error.isError())
            return error;
        return columnTexts(engine, "SELECT wy_apply_all_rights()::text", {}, 0, ignored);
    });
}

DbError readLobbyLogin(Connection& connection, QString& login)
{
    std::vector<std::string> named;
    DbError error = callSet(connection, "SELECT wy_role_name('lobby')", {}, &named);
    login = named.empty() ? QString() : QString::fromStdString(named.front());
    return error;
}

DbError setLobbyPassword(Connection& owner, const QString& password)
{
    // The name is read first because the verifier is worked out for a login by name.
    QString lobby;
    if (DbError error = readLobbyLogin(owner, lobby); error.isError())
        return error;
    std::string verifier;
    if (DbError error = verifierOf(owner, lobby, password, verifier); error.isError())
        return error;
    return callSet(owner, "SELECT wy_set_lobby_password(?)::text", {verifier});
}

DbError retireSharedLogin(Connection& owner, const QString& login)
{
    return callSet(owner, "SELECT wy_retire_login(?)::text", {utf8(login)});
}

DbError readHoldsSetLogins(Connection& connection, bool& holds)
{
    // This one function stands for the whole install, which runs in a single transaction.
    return readHoldsFunction(connection, "wy_login_operators()", holds);
}

DbError readSetLoginsVersion(Connection& connection, int& version)
{
    // The version is narrowed down in steps: 0 for a file or a set without logins, 1 once the
    // logins are found, and the recorded number only where the function giving it exists. Calling
    // that function without looking first would fail on a set that lacks it.
    version = 0;
    bool holds = false;
    if (DbError error = readHoldsSetLogins(connection, holds); error.isError() || !holds)
        return error;
    version = 1;
    bool recorded = false;
    if (DbError error = readHoldsFunction(connection, "wy_set_logins_version()", recorded);
        error.isError() || !recorded)
        return error;
    std::vector<std::string> read;
    DbError error = callSet(connection, "SELECT wy_set_logins_version()::text", {}, &read);
    if (!error.isError() && !read.empty())
        version = QString::fromStdString(read.front()).toInt();
    return error;
}

DbError readHoldsServerClosing(Connection& connection, bool& holds)
{
    return readHoldsFunction(connection, "wy_close_period(integer, integer, date, date, date, jsonb, jsonb)", holds);
}

DbError closePeriodOnServer(Connection& connection, const ServerClosing& closing, bool& closed)
{
    // Each value bound, as every value.
    const std::string seen = utf8(QString::number(closing.seenPeriod));
    const std::string next = utf8(QString::number(closing.nextPeriod));
    std::vector<std::string> read;
    // The values are bound as text and cast in the statement. A missing deadline becomes an
    // invalid QDate, then '' in dateText, then NULL through nullif. The first and last dates have
    // no nullif, so both must be valid: '' does not cast to a date.
    DbError error = callSet(connection,
                            "SELECT wy_close_period(?::integer, ?::integer, ?::date, ?::date, nullif(?, '')::date, "
                            "?::jsonb, ?::jsonb)::text",
                            {seen, next, dateText(closing.firstDate), dateText(closing.lastDate),
                             dateText(closing.paymentDeadline.value_or(QDate())), closing.feesCarried.toStdString(),
                             closing.buildingsCarried.toStdString()},
                            &read);
    // A refusal by the function is not an error, so the caller has to look at closed as well as at
    // the result.
    closed = !error.isError() && !read.empty() && read.front() == "true";
    return error;
}

DbError readSetOwner(Connection& connection, QString& owner, bool& callerIsOwner)
{
    owner.clear();
    callerIsOwner = false;
    EngineConnection* engine = openEngineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    std::string named;
    std::string caller;
    DbError error = postgres::readDatabaseOwner(*engine, named, caller);
    owner = QString::fromStdString(named);
    // Two empty names would compare equal, so an unknown owner is ruled out before the comparison.
    callerIsOwner = !error.isError() && !named.empty() && named == caller;
    return error;
}

DbError readLoginOperators(Connection& connection, std::vector<SetLogin>& logins)
{
    return readLogins(connection, "SELECT concat_ws(chr(31), number, name, login, state) FROM wy_login_operators()",
                      logins);
}

DbError readSetLogins(Connection& connection, std::vector<SetLogin>& logins)
{
    return readLogins(connection, "SELECT concat_ws(chr(31), number, name, login, state) FROM wy_operator_logins()",
                      logins);
}

DbError setOperatorPassword(Connection& connection, const QString& number, const QString& password, bool oneTime)
{
    QString login;
    if (DbError error = loginOf(connection, number, login); error.isError())
        return error;
    std::string verifier;
    if (DbError error = verifierOf(connection, login, password, verifier); error.isError())
        return error;
    // The server is given the operator's number, not the login worked out above, which serves only
    // for the verifier.
    return callSet(connection, "SELECT wy_set_operator_password(?, ?, ?::boolean)::text",
                   {utf8(number), verifier, oneTime ? "true" : "false"});
}

DbError readCallerRights(Connection& connection, QString& rights)
{
    std::vector<std::string> read;
    DbError error = callSet(connection, "SELECT wy_caller_rights()", {}, &read);
    rights = read.empty() ? QString() : QString::fromStdString(read.front());
    return error;
}

DbError readLoginHoldsRight(Connection& connection, const QString& login, const QString& rightKey, bool& holds)
{
    holds = false;
    EngineConnection* engine = openEngineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    return postgres::readLoginHoldsRight(*engine, utf8(login), utf8(rightKey), holds);
}

DbError grantViewsToOperators(Connection& owner)
{
    EngineConnection* engine = openEngineOf(owner);
    if (!engine)
        return ConnectionCore::closedError();
    return postgres::grantViewsToGroup(*engine);
}

DbError takeServerBillNumbers(Connection& connection, int count, long long& last)
{
    std::vector<std::string> read;
    const std::string counted = utf8(QString::number(count)); // bound, as every value
    DbError error = callSet(connection, "SELECT wy_take_bill_numbers(?::integer)::text", {counted}, &read);
    // Checked before the conversion, since std::stoll throws on an empty text. On this path last
    // keeps the value the caller passed in.
    if (!error.isError() && (read.empty() || read.front().empty()))
        return DbError::make(ErrorCategory::ObjectMissing, u"MM单据编号 holds no row."_s,
                             u"单据编号设置表中没有记录。"_s);
    last = error.isError() ? 0 : std::stoll(read.front());
    return error;
}

DbError changeOwnPassword(Connection& connection, const QString& password)
{
    // session_user, not current_user: a SET ROLE changes the latter, while the password belongs to
    // the login that connected.
    std::vector<std::string> named;
    if (DbError error = callSet(connection, "SELECT session_user::text", {}, &named); error.isError())
        return error;
    std::string verifier;
    if (DbError error = verifierOf(connection, QString::fromStdString(named.front()), password, verifier);
        error.isError())
        return error;
    return callSet(connection, "SELECT wy_change_own_password(?)::text", {verifier});
}

DbError readOwnPasswordIsOneTime(Connection& connection, bool& oneTime)
{
    std::vector<std::string> read;
    DbError error = callSet(connection, "SELECT wy_own_password_is_one_time()::text", {}, &read);
    oneTime = !error.isError() && !read.empty() && read.front() == "true";
    return error;
}

DbError saveOperatorRights(Connection& connection, const QString& operatorName, const QString& readRights,
                           const QString& rights, long long& changed)
{
    std::vector<std::string> read;
    DbError error = callSet(connection, "SELECT wy_save_rights(?, ?, ?)::text",
                            {utf8(operatorName), utf8(readRights), utf8(rights)}, &read);
    // 0 comes with a failure too, so only 0 without an error says that the rights were changed
    // meanwhile.
    changed = error.isError() || read.empty() ? 0 : std::stoll(read.front());
    return error;
}

} // namespace wy::db
