// A set on a server moved to its operators' own logins, through the cores the
// windows stand on: ADMIN's move with its one-time passwords, the login
// dialog's checks through the lobby, the operator's own password, and the
// rights editor's save becoming the server's privileges.
#include "accountsets/own_logins.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/recordset.h"
#include "platform/db/server_reach.h"
#include "platform/db/set_logins.h"
#include "session/database_connections.h"
#include "session/server_location.h"
#include "startup/operator_login.h"
#include "startup/operator_rights_store.h"
#include "startup/own_server_password.h"
#include "support/demo_set_on_server.h"
#include "support/pg_test_database.h"
#include "support/server_database.h"

#include <gtest/gtest.h>

namespace wy::startup {
namespace {

using namespace Qt::StringLiterals;

const QString LobbyPassword = u"名单-lobby-1"_s;
const QString AdministratorPassword = u"admin-服务器-2"_s;

class ServerLogin : public test::DemoSetOnServerTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::DemoSetOnServerTest::SetUp());
        moved = accountsets::moveToOwnLogins(owner, LobbyPassword, AdministratorPassword);
        ASSERT_FALSE(moved.error.isError()) << moved.error.description.toStdString();
        ASSERT_NO_FATAL_FAILURE(test::askPasswordsOfSetLogins(owner, database.name()));
        lobbySource = session::serverLoginAs(database.connectionString(), database.name() + u"_lobby"_s);
        ASSERT_FALSE(
            db::reachServer(lobbySource + u" "_s + db::serverSetting(u"password"_s, LobbyPassword)).error.isError());
    }

    QString givenTo(const QString& number) const
    {
        for (const accountsets::GivenLogin& given : moved.given)
            if (given.number == number)
                return given.oneTimePassword;
        return {};
    }

    accountsets::OwnLoginsMove moved;
    QString lobbySource;
};

TEST_F(ServerLogin, EveryOperatorWhoMayLogInGetsAOneTimePasswordAndIsListedUntilTheyChangeIt)
{
    // Both demo operators hold the right to log in; ADMIN has a password of its own.
    ASSERT_EQ(moved.given.size(), 2U);
    for (const accountsets::GivenLogin& given : moved.given)
        EXPECT_EQ(given.oneTimePassword.size(), 12);
    EXPECT_NE(givenTo(u"0001"_s), givenTo(u"0002"_s));
    std::vector<db::SetLogin> logins;
    ASSERT_FALSE(db::readSetLogins(owner, logins).isError());
    EXPECT_EQ(accountsets::notMovedYet(logins).size(), 2U);

    const QString source = session::serverLoginAs(database.connectionString(), database.name() + u"_op_0001"_s);
    EXPECT_EQ(changeOwnServerPassword(source, u"wrong"_s, u"新密码-0001"_s).outcome,
              OwnPasswordChange::Outcome::WrongOldPassword);
    EXPECT_EQ(changeOwnServerPassword(source, givenTo(u"0001"_s), QString()).outcome,
              OwnPasswordChange::Outcome::EmptyPassword);
    EXPECT_EQ(changeOwnServerPassword(source, givenTo(u"0001"_s), u"新密码-0001"_s).outcome,
              OwnPasswordChange::Outcome::Changed);
    ASSERT_FALSE(db::readSetLogins(owner, logins).isError());
    EXPECT_EQ(accountsets::notMovedYet(logins).size(), 1U);
    // The one-time password no longer opens anything.
    EXPECT_TRUE(test::LoginSession(database.connectionString(), database.name() + u"_op_0001"_s, givenTo(u"0001"_s))
                    .login()
                    .refused());
    // A login ADMIN retires may log in no more; the set's owner may not be retired.
    EXPECT_TRUE(db::retireSharedLogin(owner, u"wy_test"_s).isError());
}

TEST_F(ServerLogin, TheLoginDialogReadsOnlyNumbersAndNamesAndTheServerChecksThePassword)
{
    // As the login dialog opens it: the program's dialect over the lobby's login, which reads no table of the set.
    db::Connection lobby;
    ASSERT_TRUE(session::OpenDB(u"ACCESS"_s, lobby, lobbySource).isEmpty());
    db::Recordset hashes;
    EXPECT_TRUE(hashes.open(u"SELECT * FROM GY_SYSTEM", lobby).isError());
    EXPECT_TRUE(hashes.open(u"SELECT * FROM DBUser", lobby).isError());
    OperatorLogin login(lobby);
    login.setServerSource(lobbySource);
    ASSERT_FALSE(login.loadOperators().isError());
    EXPECT_TRUE(login.usesServerLogins());
    EXPECT_TRUE(login.acceptsNumber(u"0002"_s));
    EXPECT_TRUE(login.acceptsNumber(u"admin"_s));
    EXPECT_FALSE(login.acceptsNumber(u"9999"_s));

    const struct {
        const char16_t* number;
        QString password;
        LoginAttempt::Outcome outcome;
    } cases[] = {
        {u"9999", u"x"_s, LoginAttempt::Outcome::UnknownOperator},
        {u"0002", u"wrong"_s, LoginAttempt::Outcome::WrongPassword},
        {u"0002", QString(), LoginAttempt::Outcome::WrongPassword},
        {u"ADMIN", u"wrong"_s, LoginAttempt::Outcome::WrongPassword},
        {u"0002", givenTo(u"0002"_s), LoginAttempt::Outcome::LoggedIn},
        {u"admin", AdministratorPassword, LoginAttempt::Outcome::LoggedIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.number).toStdString());
        const LoginAttempt attempt = login.confirm(QString::fromUtf16(c.number), c.password);
        EXPECT_EQ(attempt.outcome, c.outcome) << attempt.error.description.toStdString();
    }
    const LoginAttempt cashier = login.confirm(u"0002"_s, givenTo(u"0002"_s));
    EXPECT_EQ(cashier.loggedIn.name, u"陈明"_s);
    EXPECT_EQ(cashier.loggedIn.kind, u"B"_s);
    EXPECT_TRUE(cashier.loggedIn.oneTimePassword);
    EXPECT_TRUE(cashier.loggedIn.rights.contains(u"JFD-SET=T"_s));
    EXPECT_EQ(cashier.loggedIn.serverLogin, database.name() + u"_op_0002"_s);
    const LoginAttempt administrator = login.confirm(u"ADMIN"_s, AdministratorPassword);
    EXPECT_EQ(administrator.loggedIn.kind, u"A"_s);
    EXPECT_FALSE(administrator.loggedIn.oneTimePassword);

    // The rights editor's save, as ADMIN's own login makes it, takes the right to log in away on the server too.
    db::Connection editor;
    ASSERT_TRUE(session::OpenDB(u"ACCESS"_s, editor,
                                session::serverLoginAs(database.connectionString(), administrator.loggedIn.serverLogin))
                    .isEmpty());
    const OperatorRights read = ReadOperatorRights(editor, u"陈明"_s);
    ASSERT_EQ(read.outcome, OperatorRights::Outcome::Found);
    ASSERT_FALSE(saveOperatorRights(editor, u"陈明"_s, read.rights, u"JFD-SET=T"_s).isError());
    ASSERT_FALSE(login.loadOperators().isError());
    EXPECT_EQ(login.confirm(u"0002"_s, givenTo(u"0002"_s)).outcome, LoginAttempt::Outcome::NoLoginRight);
    // A row the editor read before another workstation changed it is not overwritten.
    EXPECT_EQ(saveOperatorRights(editor, u"陈明"_s, read.rights, u"ALL=T"_s).category, db::ErrorCategory::RowChanged);
}

} // namespace
} // namespace wy::startup
