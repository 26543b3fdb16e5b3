/*
 * Sets up the operators' own logins on an account set and answers questions about them later.
 * moveToOwnLogins() does the work in a fixed order on a connection its caller opened: install,
 * lobby password, ADMIN's password, then one-time passwords for operators without a login.
 * moveMadeSetToOwnLogins() wraps it with a connection of its own, and the functions that read the
 * version or install again also open and close theirs. Nothing is kept between calls; the one-time
 * passwords exist in clear only in the returned result.
 */
#include "accountsets/own_logins.h"

#include "platform/db/connection.h"
#include "startup/right_grants.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

QString oneTimePassword()
{
    // There are 56 characters here: 8 digits, 24 small letters and 24 capitals. Twelve drawn
    // independently give 56 to the 12th power, about 2 to the 70th, possible passwords.
    static const QString letters = u"23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ"_s;
    QString password;
    for (int i = 0; i < 12; ++i)
        password += letters.at(qsizetype(QRandomGenerator::system()->bounded(quint32(letters.size()))));
    return password;
}

QString lobbyPasswordPrompt(bool chinese)
{
    return chinese ? u"请设置“登录名单”登录的密码（各工作站在［连接数据库设置］中用它读取操作员名单，"
                     "只能读操作员号和姓名）："_s
                   : u"Password of the login list (each workstation's connection settings keep it to read the "
                     "operators' numbers and names, and nothing else): "_s;
}

QString administratorPasswordPrompt(bool chinese)
{
    return chinese ? u"请设置系统管理员（ADMIN）在服务器上的登录密码："_s : u"ADMIN's own password on the server: "_s;
}

QString handOverText(const std::vector<GivenLogin>& given, bool chinese, const QString& lineEnd)
{
    QString lines = chinese ? u"请把一次性密码交给各操作员，登录后须立即修改，七天内有效（只显示这一次）："_s
                            : u"Hand each operator the one-time password, to be changed at the first login; it "
                              "lapses after seven days (shown this once):"_s;
    lines += lineEnd;
    // Each line begins with lineEnd and the heading already ended with one, so a blank line
    // separates the two and none follows the last operator. The three-argument arg() fills all
    // places at once, so a name that contains %3 is not filled in again.
    for (const GivenLogin& login : given)
        lines +=
            lineEnd + (chinese ? u"%1 %2：%3"_s : u"%1 %2: %3"_s).arg(login.number, login.name, login.oneTimePassword);
    return lines;
}

std::vector<db::SetLogin> notMovedYet(const std::vector<db::SetLogin>& logins)
{
    std::vector<db::SetLogin> waiting;
    // The states are compared as text, so these words must stay the same as those readSetLogins()
    // reports. A login in another state is left out.
    for (const db::SetLogin& login : logins)
        if (login.state == u"无登录" || login.state == u"一次性密码")
            waiting.push_back(login);
    return waiting;
}

OwnLoginsMove moveToOwnLogins(db::Connection& owner, const QString& lobbyPassword, const QString& administratorPassword)
{
    OwnLoginsMove move;
    // Tested before the first change, so an empty password leaves the set untouched.
    if (lobbyPassword.isEmpty() || administratorPassword.isEmpty()) {
        move.error = db::DbError::make(db::ErrorCategory::Other, u"A login's password may not be empty."_s,
                                       u"服务器上的登录密码不能为空！"_s);
        return move;
    }
    if (move.error = db::installSetLogins(owner, startup::rightGrants()); move.error.isError())
        return move;
    if (move.error = db::setLobbyPassword(owner, lobbyPassword); move.error.isError())
        return move;
    if (move.error = db::readLobbyLogin(owner, move.lobbyLogin); move.error.isError())
        return move;
    // The last argument is false because this password was chosen by its owner; the one-time
    // passwords below pass true.
    if (move.error = db::setOperatorPassword(owner, u"ADMIN"_s, administratorPassword, false); move.error.isError())
        return move;
    std::vector<db::SetLogin> logins;
    if (move.error = db::readSetLogins(owner, logins); move.error.isError())
        return move;
    // Kept apart from move.given until the states are read again, since not each password made
    // here is one to hand over.
    std::vector<GivenLogin> made;
    for (const db::SetLogin& login : logins) {
        // Only operators without a login get a password, so running the move again does not
        // replace one already in use. ADMIN is skipped because its password was set above.
        if (login.state != u"无登录" || login.number == u"ADMIN")
            continue;
        const QString password = oneTimePassword();
        if (move.error = db::setOperatorPassword(owner, login.number, password, true); move.error.isError())
            return move;
        made.push_back({login.number, login.name, password});
    }
    // Only a login that may log in has a password to hand over: one without
    // the right to log in is given a new one with the right.
    if (move.error = db::readSetLogins(owner, logins); move.error.isError())
        return move;
    for (const GivenLogin& given : made)
        for (const db::SetLogin& login : logins)
            if (login.number == given.number && login.state == u"一次性密码")
                move.given.push_back(given);
    return move;
}

OwnLoginsMove moveMadeSetToOwnLogins(const QString& server, const QString& lobbyPassword,
                                     const QString& administratorPassword)
{
    db::Connection maker(db::nativeSqlite());
    // Nothing has been changed at this point, so the result carries the error alone.
    if (const db::DbError error = maker.openServer(server); error.isError())
        return {error, {}, {}};
    OwnLoginsMove move = moveToOwnLogins(maker, lobbyPassword, administratorPassword);
    // A failure to close is reported only when the move itself succeeded; otherwise the earlier
    // error, which tells the cause, is kept. The passwords to hand over stay in the result either
    // way.
    if (const db::DbError error = maker.close(); error.isError() && !move.error.isError())
        move.error = error;
    return move;
}

namespace {

// The version of the set's logins, on a connection of its own that only reads.
db::DbError readLoginsVersion(const QString& connectionString, int& version)
{
    version = 0;
    db::Connection set(db::nativeSqlite());
    if (db::DbError error = set.open(connectionString); error.isError())
        return error;
    const db::DbError error = db::readSetLoginsVersion(set, version);
    (void)set.close(); // it only read
    // Cleared again in case the read set a number before it failed: on an error the version is 0.
    if (error.isError())
        version = 0;
    return error;
}

} // namespace

db::DbError readHoldsOwnLogins(const QString& connectionString, bool& holds)
{
    int version = 0;
    const db::DbError error = readLoginsVersion(connectionString, version);
    // Also false when the version could not be read, so a caller must look at the error before it
    // takes false as an answer.
    holds = version > 0;
    return error;
}

db::DbError readOwnLoginsDue(const QString& connectionString, bool& due)
{
    int version = 0;
    const db::DbError error = readLoginsVersion(connectionString, version);
    // Version 0 means no logins of this kind, so there is nothing to renew. Were SetLoginsVersion
    // 3, versions 1 and 2 would be due, while 0, 3 and a later 4 would not.
    due = version > 0 && version < db::SetLoginsVersion;
    return error;
}

db::DbError installOwnLoginsAgain(const QString& connectionString)
{
    db::Connection owner(db::nativeSqlite());
    if (db::DbError error = owner.open(connectionString); error.isError())
        return error;
    const db::DbError error = db::installSetLogins(owner, startup::rightGrants());
    // The error of the installing comes first; one from closing is returned only if there was no
    // other.
    if (const db::DbError closed = owner.close(); closed.isError() && !error.isError())
        return closed;
    return error;
}

} // namespace wy::accountsets
