// A set made on a server by this version gets its operators' own logins as
// it is made, whichever way it came there (the database tool's new set, a
// set moved from a file, older books brought over, wuye --copy-set): each operator who may
// log in a one-time password, ADMIN the password given, the list's login
// reading the list alone, the maker still the set's owner. A maker that may
// make no roles leaves the set as it was made, on its own login. Such a set
// is enabled by its owner for the operator.
#include "accountsets/account_set_enabling.h"
#include "accountsets/own_logins.h"
#include "accountsets/server_account_set.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_store.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/set_logins.h"
#include "scripted_copy.h"
#include "session/database_connections.h"
#include "session/server_location.h"
#include "startup/password_check.h"
#include "support/demo_set_on_server.h"
#include "support/first_value.h"
#include "support/older_books.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/server_database.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace wy::accountsets {
namespace {

using namespace Qt::StringLiterals;

const QString MadeLobbyPassword = u"名单-7"_s;
const QString MadeAdministratorPassword = u"admin-服务器-8"_s;

// Makes the set in the folder's file or straight onto the server.
using MakeSet = std::function<SetCopyResult(const QString& folder, const QString& server)>;

SetCopyResult demoMoved(const QString& folder, const QString& server)
{
    const QString file = QDir(folder).filePath(u"DEMO.ZQ"_s);
    EXPECT_NO_FATAL_FAILURE(wy::test::makeDemoSet(file));
    return copyAccountSet(SetPlace::file(file), SetPlace::server(server));
}

SetCopyResult olderBooksBroughtOver(const QString& folder, const QString& server)
{
    const QString file = QDir(folder).filePath(u"OLD.ZQ"_s);
    EXPECT_NO_FATAL_FAILURE(wy::test::makeDemoSet(file));
    EXPECT_EQ(wy::test::makeOlderBooks(file), QString());
    return copyAccountSet(SetPlace::file(file), SetPlace::server(server), {},
                          [] { return std::optional(MadeAdministratorPassword); });
}

class MadeSetLogins : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    static std::vector<db::SetLogin> logins(const wy::test::PgTestDatabase& database)
    {
        db::Connection owner(db::nativeSqlite());
        std::vector<db::SetLogin> read;
        EXPECT_FALSE(owner.openServer(database.connectionString()).isError());
        EXPECT_FALSE(db::readSetLogins(owner, read).isError());
        return read;
    }

    // The set's logins log in with their passwords only, as an office's pg_hba.conf asks of them.
    static void askPasswords(const wy::test::PgTestDatabase& database)
    {
        db::Connection owner(db::nativeSqlite());
        ASSERT_FALSE(owner.openServer(database.connectionString()).isError());
        ASSERT_NO_FATAL_FAILURE(wy::test::askPasswordsOfSetLogins(owner, database.name()));
        const QString lobby = u"GRANT wy_scram TO \""_s + database.name() + u"_lobby\""_s;
        ASSERT_FALSE(owner.execute(db::Sql::asWritten(lobby, db::Sql::Written::TestPlant{})).isError());
    }

    QTemporaryDir folder;
};

TEST_F(MadeSetLogins, EveryWayASetIsMadeOnAServerEndsWithEachOperatorALoginOfItsOwn)
{
    const struct {
        const char* what;
        MakeSet make;
        QStringList given; // the operators handed a one-time password
    } cases[] = {
        {"a new blank set",
         [](const QString&, const QString& server) { return createServerAccountSet(server, NewSetKind::Template); },
         {}},
        {"the demo set",
         [](const QString&, const QString& server) { return createServerAccountSet(server, NewSetKind::Demo); },
         {u"0001"_s, u"0002"_s}},
        {"a set moved from its file", demoMoved, {u"0001"_s, u"0002"_s}},
        {"older books brought over", olderBooksBroughtOver, {u"0001"_s, u"0002"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wy::test::PgTestDatabase database;
        const SetCopyResult result = c.make(folder.path(), database.connectionString());
        ASSERT_TRUE(result.copied()) << result.failure.english.toStdString();

        const OwnLoginsMove moved =
            moveMadeSetToOwnLogins(database.connectionString(), MadeLobbyPassword, MadeAdministratorPassword);
        ASSERT_FALSE(moved.error.isError()) << moved.error.description.toStdString();
        EXPECT_EQ(moved.lobbyLogin, database.name() + u"_lobby"_s);
        QStringList given;
        for (const GivenLogin& login : moved.given)
            given << login.number;
        EXPECT_EQ(given, c.given);
        QStringList states;
        for (const db::SetLogin& login : logins(database))
            states << login.number + u' ' + login.state;
        QStringList expected{u"ADMIN 已启用"_s};
        for (const QString& number : c.given)
            expected << number + u" 一次性密码"_s;
        EXPECT_EQ(states, expected);

        ASSERT_NO_FATAL_FAILURE(askPasswords(database));
        const QString server = database.connectionString();
        wy::test::LoginSession lobby(server, moved.lobbyLogin, MadeLobbyPassword);
        ASSERT_FALSE(lobby.login().refused()) << lobby.login().message.toStdString();
        EXPECT_FALSE(lobby.run(u"SELECT count(*) FROM wy_login_operators()"_s).refused());
        EXPECT_TRUE(lobby.run(u"SELECT * FROM \"MM用户\""_s).refused());
        EXPECT_TRUE(wy::test::LoginSession(server, moved.lobbyLogin, u"wrong"_s).login().refused());
        EXPECT_FALSE(
            wy::test::LoginSession(server, database.name() + u"_admin"_s, MadeAdministratorPassword).login().refused());
        for (const GivenLogin& login : moved.given)
            EXPECT_FALSE(
                wy::test::LoginSession(server, database.name() + u"_op_"_s + login.number, login.oneTimePassword)
                    .login()
                    .refused())
                << login.number.toStdString();

        // The maker keeps the set: its owner's tasks log in as it.
        db::Connection maker(db::nativeSqlite());
        ASSERT_FALSE(maker.openServer(server).isError());
        QString owner;
        bool callerIsOwner = false;
        ASSERT_FALSE(db::readSetOwner(maker, owner, callerIsOwner).isError());
        EXPECT_TRUE(callerIsOwner);
    }
}

// wuye --copy-set onto a server ends as the database tool's move: the
// passwords it needs given as a script gives them, each operator's one-time
// password printed once beside the operator, with which the operator logs in
// as himself; the workstations are told to keep the list's login, which
// reads the list alone, and never the typed passwords.
TEST_F(MadeSetLogins, TheCommandsCopyOntoAServerEndsWithEachOperatorALoginOfItsOwn)
{
    const struct {
        const char* what;
        bool olderBooks;
        startup::UsageLanguage language;
        QString handedOver; // how an operator's line is printed
    } cases[] = {
        {"a set of this version", false, startup::UsageLanguage::English, u"^(\\d{4}) (\\S+): (\\S+)$"_s},
        {"older books", true, startup::UsageLanguage::Chinese, u"^(\\d{4}) (\\S+)：(\\S+)$"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wy::test::PgTestDatabase database;
        const QString server = database.connectionString();
        const QString source = QDir(folder.path()).filePath(u"SOURCE.ZQ"_s);
        QFile::remove(source);
        ASSERT_NO_FATAL_FAILURE(wy::test::makeDemoSet(source));
        if (c.olderBooks) {
            ASSERT_EQ(wy::test::makeOlderBooks(source), QString());
        }
        QString printed;
        ASSERT_EQ(runSetCopyCommand(source, server, c.language,
                                    test::scriptedCopy({{CopyPassword::Lobby, MadeLobbyPassword},
                                                        {CopyPassword::ServerAdministrator, MadeAdministratorPassword}},
                                                       printed)),
                  0)
            << printed.toStdString();

        std::map<QString, QString> handed; // number: one-time password
        const QRegularExpression line(c.handedOver);
        for (const QString& text : printed.split(u'\n'))
            if (const QRegularExpressionMatch match = line.match(text); match.hasMatch()) {
                EXPECT_TRUE(handed.emplace(match.captured(1), match.captured(3)).second) << "printed once";
                EXPECT_NE(match.captured(2), QString());
            }
        QStringList states;
        for (const db::SetLogin& login : logins(database)) {
            states << login.number + u' ' + login.state;
            if (login.number != u"ADMIN") {
                EXPECT_TRUE(handed.contains(login.number)) << login.number.toStdString();
            }
        }
        EXPECT_EQ(states, (QStringList{u"ADMIN 已启用"_s, u"0001 一次性密码"_s, u"0002 一次性密码"_s}));
        EXPECT_EQ(handed.size(), 2U) << printed.toStdString();
        EXPECT_FALSE(printed.contains(MadeLobbyPassword) || printed.contains(MadeAdministratorPassword));
        const QString lobbyLogin = database.name() + u"_lobby"_s;
        EXPECT_TRUE(printed.trimmed().endsWith(
            copiedSetNextStep(server, false, c.olderBooks, c.language == startup::UsageLanguage::Chinese, lobbyLogin)))
            << printed.toStdString();

        ASSERT_NO_FATAL_FAILURE(askPasswords(database));
        for (const auto& [number, password] : handed) {
            const QString login = database.name() + u"_op_"_s + number;
            wy::test::LoginSession own(server, login, password);
            ASSERT_FALSE(own.login().refused()) << number.toStdString() << own.login().message.toStdString();
            EXPECT_TRUE(wy::test::LoginSession(server, login, password + u'x').login().refused());
        }
        EXPECT_FALSE(
            wy::test::LoginSession(server, database.name() + u"_admin"_s, MadeAdministratorPassword).login().refused());
        wy::test::LoginSession lobby(server, lobbyLogin, MadeLobbyPassword);
        ASSERT_FALSE(lobby.login().refused()) << lobby.login().message.toStdString();
        EXPECT_TRUE(lobby.run(u"SELECT * FROM \"MM用户\""_s).refused());
        if (c.olderBooks) { // ADMIN's password in the set is the one typed for the server
            db::Connection reader(db::nativeSqlite());
            ASSERT_FALSE(reader.openServer(server).isError());
            EXPECT_TRUE(startup::passwordMatches(
                MadeAdministratorPassword,
                wy::test::firstValue(reader,
                                     u"SELECT \"FUserPassword\" FROM \"DBUser\" WHERE \"FUserName\" = 'ADMIN'"_s)));
        }
    }
}

// What the command refuses is said before its logins are made: a password
// the script does not give, or a target that already holds a set, leaves the
// server as it was (no table, no login; the set there with its own logins).
TEST_F(MadeSetLogins, TheCommandsCopyRefusedLeavesNoLoginBehind)
{
    const QString source = QDir(folder.path()).filePath(u"DEMO.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(wy::test::makeDemoSet(source));
    const struct {
        const char* what;
        std::map<CopyPassword, QString> typed;
        bool setThere;
    } cases[] = {
        {"no password of the list", {{CopyPassword::ServerAdministrator, MadeAdministratorPassword}}, false},
        {"an empty ADMIN's password",
         {{CopyPassword::Lobby, MadeLobbyPassword}, {CopyPassword::ServerAdministrator, {}}},
         false},
        {"a target holding a set",
         {{CopyPassword::Lobby, u"another-list-9"_s}, {CopyPassword::ServerAdministrator, u"another-admin-9"_s}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wy::test::PgTestDatabase database;
        const QString server = database.connectionString();
        if (c.setThere) {
            ASSERT_TRUE(createServerAccountSet(server, NewSetKind::Demo).copied());
            ASSERT_FALSE(moveMadeSetToOwnLogins(server, MadeLobbyPassword, MadeAdministratorPassword).error.isError());
        }
        db::Connection reader(db::nativeSqlite());
        ASSERT_FALSE(reader.openServer(server).isError());
        const auto held = [&] {
            return wy::test::firstValue(reader,
                                        u"SELECT count(*) FROM pg_class WHERE relkind = 'r' AND "
                                        "relnamespace = 'public'::regnamespace"_s)
                + u' '
                + wy::test::firstValue(reader,
                                       u"SELECT string_agg(rolname || md5(coalesce(rolpassword, '')), ',' ORDER BY "
                                       "rolname) FROM pg_authid WHERE rolname LIKE '"_s
                                           + database.name() + u"\\_%'"_s);
        };
        const QString before = held();
        QString printed;
        EXPECT_EQ(
            runSetCopyCommand(source, server, startup::UsageLanguage::English, test::scriptedCopy(c.typed, printed)),
            1);
        EXPECT_EQ(held(), before);
        if (c.setThere) {
            ASSERT_NO_FATAL_FAILURE(askPasswords(database));
            EXPECT_FALSE(wy::test::LoginSession(server, database.name() + u"_admin"_s, MadeAdministratorPassword)
                             .login()
                             .refused());
        }
    }
}

// A maker the server lets make no roles: the set stays as made, readable by
// its maker, and nothing of the logins is left, whether the database tool
// made it or wuye --copy-set, which says so and fails, its next step naming
// no login list.
TEST_F(MadeSetLogins, AMakerThatMayMakeNoRolesLeavesTheSetOnItsOwnLogin)
{
    const QString source = QDir(folder.path()).filePath(u"DEMO.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(wy::test::makeDemoSet(source));
    const struct {
        const char* what;
        std::function<void(const QString& maker)> make;
    } cases[] = {
        {"the database tool",
         [](const QString& maker) {
             const SetCopyResult made = createServerAccountSet(maker, NewSetKind::Demo);
             ASSERT_TRUE(made.copied()) << made.failure.english.toStdString();
             const OwnLoginsMove moved = moveMadeSetToOwnLogins(maker, MadeLobbyPassword, MadeAdministratorPassword);
             EXPECT_TRUE(moved.error.isError());
             EXPECT_TRUE(moved.given.empty());
         }},
        {"wuye --copy-set",
         [&source](const QString& maker) {
             QString printed;
             EXPECT_EQ(
                 runSetCopyCommand(source, maker, startup::UsageLanguage::English,
                                   test::scriptedCopy({{CopyPassword::Lobby, MadeLobbyPassword},
                                                       {CopyPassword::ServerAdministrator, MadeAdministratorPassword}},
                                                      printed)),
                 1);
             EXPECT_TRUE(printed.trimmed().endsWith(copiedSetNextStep(maker, false, false, false)))
                 << printed.toStdString();
             EXPECT_FALSE(printed.contains(u"one-time"_s)) << printed.toStdString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wy::test::PgTestDatabase database;
        db::Connection superuser(db::nativeSqlite());
        ASSERT_FALSE(superuser.openServer(database.connectionString()).isError());
        // A maker of its own, which the test server lets in without a password: none is held for the run.
        const QString makerRole = database.name() + u"_maker"_s;
        for (const QString& statement :
             {u"CREATE ROLE \""_s + makerRole + u"\" LOGIN"_s,
              u"ALTER DATABASE \""_s + database.name() + u"\" OWNER TO \""_s + makerRole + u"\""_s})
            ASSERT_FALSE(superuser.execute(db::Sql::asWritten(statement, db::Sql::Written::TestPlant{})).isError());
        const QString maker = session::serverLoginAs(database.connectionString(), makerRole);
        ASSERT_NO_FATAL_FAILURE(c.make(maker));

        db::Connection set(db::nativeSqlite());
        ASSERT_FALSE(set.openServer(maker).isError());
        bool holds = true;
        ASSERT_FALSE(db::readHoldsSetLogins(set, holds).isError());
        EXPECT_FALSE(holds);
        EXPECT_GT(wy::test::firstValue(set, u"SELECT count(*) FROM \"MM用户\""_s).toInt(), 0);
        EXPECT_FALSE(set.close().isError());
        EXPECT_EQ(wy::test::firstValue(superuser,
                                       u"SELECT count(*) FROM pg_roles WHERE rolname LIKE '"_s + database.name()
                                           + u"\\_%' AND rolname <> '"_s + makerRole + u"'"_s),
                  u"0"_s);
    }
}

// No operator's login owns anything, so none may make the fee views again:
// the set's owner enables a blank set for the operator, once the server holds
// the operator's right, and the views it makes stay readable by the
// operators. Whatever is refused leaves the set as it was.
TEST_F(MadeSetLogins, ABlankSetIsEnabledByItsOwnerForAnOperatorWhoseRightTheServerHolds)
{
    const wy::test::PgTestDatabase database;
    const QString server = database.connectionString();
    ASSERT_TRUE(createServerAccountSet(server, NewSetKind::Template).copied());
    db::Connection owner;
    ASSERT_EQ(session::OpenDB(u"ACCESS"_s, owner, server), QString());
    ASSERT_FALSE(owner
                     .execute(u"INSERT INTO MMEmployee (FNo, FName, 工作, 权限) "
                              "VALUES ('0009', '孙悦', '系统操作员', 'SERVER=T')")
                     .isError());
    ASSERT_FALSE(moveMadeSetToOwnLogins(server, MadeLobbyPassword, MadeAdministratorPassword).error.isError());
    const QString administrator = database.name() + u"_admin"_s;
    const QString withoutTheRight = database.name() + u"_op_0009"_s;
    const EnablingRequest request{2026, 11, 12, QDate(2026, 11, 1)};
    const QString started = u"SELECT \"FInitFlag\"::int FROM \"MMAisSet\""_s;
    db::Connection reader(db::nativeSqlite()); // the server's own SQL, apart from the code under test
    ASSERT_FALSE(reader.openServer(server).isError());

    const struct {
        const char* what;
        bool asOwner;
        QString forLogin;
        QString outcome; // empty: enabled; else how the failure starts
    } cases[] = {
        {"ADMIN's own login may not make the views", false, {}, u"重新生成［交费］视图失败。"_s},
        {"the owner, for an operator without the right", true, withoutTheRight, u"您无“启用帐套”权限！"_s},
        {"the owner, for ADMIN", true, administrator, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Connection connection;
        ASSERT_EQ(session::OpenDB(u"ACCESS"_s, connection,
                                  c.asOwner ? server : session::serverLoginAs(server, administrator)),
                  QString());
        const QString failure = enableAccountSet(connection, request, c.forLogin);
        session::CloseDB(connection);
        if (!c.outcome.isEmpty()) {
            EXPECT_TRUE(failure.startsWith(c.outcome)) << failure.toStdString();
            EXPECT_EQ(wy::test::firstValue(reader, started), u"0"_s) << "nothing of it stays";
            continue;
        }
        ASSERT_EQ(failure, QString());
        EXPECT_EQ(wy::test::firstValue(reader, started), u"-1"_s);
        EXPECT_EQ(wy::test::firstValue(reader, u"SELECT \"FCurrPeriod\" FROM \"MMAisSet\""_s), u"202611"_s);
    }
    // The views made again are the operators' to read.
    db::Connection admin;
    ASSERT_EQ(session::OpenDB(u"ACCESS"_s, admin, session::serverLoginAs(server, administrator)), QString());
    EXPECT_EQ(wy::test::firstValue(admin, u"SELECT count(*) FROM 交费"_s), u"0"_s);
    session::CloseDB(admin);
    session::CloseDB(owner);
}

// A restore replaces the set's database with one the backup's rows make:
// the logins, the server's, stay, and what they may do on the set is
// installed again, so that its operators log in and work as before.
TEST_F(MadeSetLogins, ARestoredSetIsWorkedOnByItsOperatorsAsBefore)
{
    const wy::test::PgTestDatabase database;
    const QString server = database.connectionString();
    ASSERT_TRUE(createServerAccountSet(server, NewSetKind::Demo).copied());
    const OwnLoginsMove moved = moveMadeSetToOwnLogins(server, MadeLobbyPassword, MadeAdministratorPassword);
    ASSERT_FALSE(moved.error.isError());
    const QString backup = QDir(folder.path()).filePath(u"set.bk"_s);
    const std::unique_ptr<SetStore> store = setStoreOf(session::connectionStringFor(u"ACCESS"_s, server));
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const CopyOutcome restored = store->restore(backup, {});
    ASSERT_EQ(restored.file, backup) << restored.text.toStdString();

    db::Connection lobby;
    ASSERT_EQ(session::OpenDB(u"ACCESS"_s, lobby, session::serverLoginAs(server, moved.lobbyLogin)), QString());
    std::vector<db::SetLogin> listed;
    ASSERT_FALSE(db::readLoginOperators(lobby, listed).isError());
    EXPECT_EQ(listed.size(), 3U);
    session::CloseDB(lobby);
    db::Connection cashier;
    ASSERT_EQ(session::OpenDB(u"ACCESS"_s, cashier, session::serverLoginAs(server, database.name() + u"_op_0002"_s)),
              QString());
    EXPECT_GT(wy::test::firstValue(cashier, u"SELECT count(*) FROM 交费"_s).toInt(), 0);
    long long last = 0;
    EXPECT_FALSE(db::takeServerBillNumbers(cashier, 1, last).isError());
    session::CloseDB(cashier);
}

} // namespace
} // namespace wy::accountsets
