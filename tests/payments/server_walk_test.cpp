// The program's whole walk on a server set whose operators log in as
// themselves, through the cores its windows stand on: each demo operator logs
// in through the list's login and replaces the one-time password, then works
// as the session does, on connections of that login: the day's backup at the
// first login, the fee calculation, a payment and its bill laid out, the
// reports, the backup before the closing and the year-end closing with its
// copy through the owner's login. On a set made by this version, and on one
// made at the version before the trail, upgraded as it opens and moved over
// by ADMIN's command.
#include "accountsets/backup_generation.h"
#include "accountsets/fee_calculation.h"
#include "accountsets/own_logins.h"
#include "accountsets/period_calendar.h"
#include "accountsets/period_end_closing.h"
#include "accountsets/server_account_set.h"
#include "accountsets/set_copy.h"
#include "billprint/standard_bill.h"
#include "payments/bill_row.h"
#include "payments/cashier_bill.h"
#include "payments/payment_save.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/recordset.h"
#include "platform/db/server_databases.h"
#include "platform/db/server_reach.h"
#include "platform/print/fixed_metrics.h"
#include "platform/text/clock.h"
#include "reports/report_build.h"
#include "reports/report_state.h"
#include "reports/report_variant.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/database_connections.h"
#include "session/server_location.h"
#include "session/session.h"
#include "startup/operator_login.h"
#include "startup/own_server_password.h"
#include "startup/owner_login.h"
#include "support/demo_set_on_server.h"
#include "support/first_value.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace wy::payments {
namespace {

using namespace Qt::StringLiterals;

const QString WalkLobbyPassword = u"名单-walk-1"_s;
const QString WalkAdministratorPassword = u"admin-walk-2"_s;
const QString WalkHouseholder = u"010110101"_s;

enum class Made { ByThisVersion, AtTheVersionBefore };

std::string madeName(const ::testing::TestParamInfo<Made>& made)
{
    return made.param == Made::ByThisVersion ? "ByThisVersion" : "AtTheVersionBeforeAndUpgraded";
}

class ServerWalk : public ::testing::TestWithParam<Made> {
protected:
    // A December: the closing is a year's end, whose copy is the owner's to make.
    ServerWalk() { text::Clock::setFixed(QDateTime(QDate(2026, 12, 10), QTime(9, 0))); }
    ~ServerWalk() override { text::Clock::reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_FALSE(owner.openServer(database.connectionString()).isError());
        ASSERT_NO_FATAL_FAILURE(GetParam() == Made::ByThisVersion ? makeNow() : makeBeforeAndUpgrade());
        ASSERT_NO_FATAL_FAILURE(wy::test::askPasswordsOfSetLogins(owner, database.name()));
        const QString lobbyLogin = u"GRANT wy_scram TO \""_s + database.name() + u"_lobby\""_s;
        ASSERT_FALSE(owner.execute(db::Sql::asWritten(lobbyLogin, db::Sql::Written::TestPlant{})).isError());
        server = wy::test::overTcp(wy::test::pgTestServer());
        ASSERT_FALSE(server.isEmpty());
    }
    void TearDown() override
    {
        session::CloseAisConn();
        session::resetAisConn();
        session::AisSetCache::instance().clear();
        session::current() = session::Session();
    }

    // As the database tool makes the demo set on a server.
    void makeNow()
    {
        const accountsets::SetCopyResult made =
            accountsets::createServerAccountSet(database.connectionString(), accountsets::NewSetKind::Demo);
        ASSERT_TRUE(made.copied()) << made.failure.english.toStdString();
        moved = accountsets::moveMadeSetToOwnLogins(database.connectionString(), WalkLobbyPassword,
                                                    WalkAdministratorPassword);
        ASSERT_FALSE(moved.error.isError()) << moved.error.description.toStdString();
    }

    // The demo set as the version before the trail left it on a server: upgraded as a workstation opens it,
    // then moved over by ADMIN's command.
    void makeBeforeAndUpgrade()
    {
        ASSERT_NO_FATAL_FAILURE(wy::test::copyDemoSetToServer(folder.path(), database.connectionString()));
        for (const QString& statement :
             {u"DROP FUNCTION \"MM审计记录_记下\"() CASCADE"_s, u"DROP TABLE \"MM审计记录\""_s})
            ASSERT_FALSE(owner.execute(db::Sql::asWritten(statement, db::Sql::Written::TestPlant{})).isError());
        ASSERT_FALSE(db::markSetVersion(owner, schema::kKeepsTrailVersion - 1).isError());
        const schema::UpgradeResult upgraded = schema::upgradeAccountSet(database.connectionString());
        ASSERT_EQ(upgraded.failure, QString());
        ASSERT_TRUE(upgraded.usable);
        ASSERT_EQ(wy::test::firstValue(owner, u"SELECT count(*) FROM pg_tables WHERE tablename = 'MM审计记录'"_s),
                  u"1"_s);
        moved = accountsets::moveToOwnLogins(owner, WalkLobbyPassword, WalkAdministratorPassword);
        ASSERT_FALSE(moved.error.isError()) << moved.error.description.toStdString();
    }

    QString sourceAs(const QString& login) const
    {
        return session::serverDatabase(session::serverLoginAs(server, login), database.name());
    }

    // The login window's checks through the list's login: the one-time password is replaced at the first login.
    startup::LoggedInOperator logIn(const QString& number)
    {
        const QString lobby = sourceAs(moved.lobbyLogin);
        EXPECT_FALSE(
            db::reachServer(lobby + u" "_s + db::serverSetting(u"password"_s, WalkLobbyPassword)).error.isError());
        db::Connection listed;
        EXPECT_EQ(session::OpenDB(u"ACCESS"_s, listed, lobby), QString());
        startup::OperatorLogin login(listed);
        login.setServerSource(lobby);
        EXPECT_FALSE(login.loadOperators().isError());
        EXPECT_TRUE(login.usesServerLogins());
        QString password = number == u"ADMIN"_s ? WalkAdministratorPassword : u"own-"_s + number;
        for (const accountsets::GivenLogin& given : moved.given)
            if (given.number == number && !changed.contains(number))
                password = given.oneTimePassword;
        startup::LoginAttempt attempt = login.confirm(number, password);
        EXPECT_EQ(attempt.outcome, startup::LoginAttempt::Outcome::LoggedIn) << attempt.error.description.toStdString();
        if (attempt.loggedIn.oneTimePassword) {
            EXPECT_EQ(
                startup::changeOwnServerPassword(sourceAs(attempt.loggedIn.serverLogin), password, u"own-"_s + number)
                    .outcome,
                startup::OwnPasswordChange::Outcome::Changed);
            changed << number;
            attempt = login.confirm(number, u"own-"_s + number);
            EXPECT_EQ(attempt.outcome, startup::LoginAttempt::Outcome::LoggedIn);
            EXPECT_FALSE(attempt.loggedIn.oneTimePassword);
        }
        login.closeOperators();
        session::CloseDB(listed);
        return attempt.loggedIn;
    }

    // The session as start-up leaves it after the login: its connections log in as the operator.
    void workAs(const QString& number)
    {
        const startup::LoggedInOperator in = logIn(number);
        ASSERT_FALSE(in.serverLogin.isEmpty());
        session::CloseAisConn();
        session::resetAisConn();
        session::AisSetCache::instance().clear();
        session::Session& s = session::current();
        s.server = session::serverLoginAs(server, in.serverLogin);
        s.aisFile = database.name();
        s.aisName = u"演示帐套"_s;
        s.dataPath = folder.path();
        s.op = {in.number, in.name, in.kind, in.rights, in.storedPassword, in.serverLogin};
        ASSERT_EQ(session::OpenAisConn(), QString());
        ASSERT_EQ(session::loadAisSet(), QString());
    }

    int period() { return int(session::GetAisSet(u"FCurrPeriod"_s).asInteger()); }

    // Only the set's owner reads all of it: the day's backup goes as the owner where no one need be asked, the
    // closing's asks for it.
    QString backUp(accountsets::BackupReason reason)
    {
        const QString source = session::current().aisSource();
        const std::optional<QString> owner = reason == accountsets::BackupReason::Day
            ? startup::ownerSourceUnasked(source)
            : std::optional(startup::findOwnerLogin(source, [](const QString&) { return QString(); }).source);
        if (!owner || owner->isEmpty())
            return u"the owner's login not found"_s;
        accountsets::GenerationRequest request;
        request.connectionString = session::connectionStringFor(u"ACCESS"_s, *owner);
        request.reason = reason;
        request.workstation = u"柜台"_s;
        request.operatorName = session::current().op.name;
        request.programFolder = folder.path();
        const accountsets::GenerationOutcome outcome = accountsets::writeGeneration(request);
        return outcome.end == accountsets::GenerationOutcome::End::Written ? QString() : outcome.text;
    }

    QString pay()
    {
        db::Recordset rows;
        if (const db::DbError error =
                rows.open(u"SELECT * FROM 交费 WHERE 用户编号=? AND 期间=?", session::AisConn(), db::CursorType::Static,
                          db::LockType::ReadOnly, {WalkHouseholder, period()});
            error.isError() || rows.eof())
            return u"no fee row to pay: "_s + error.description;
        PaymentRequest request;
        request.marked = {{billRowOf(rows), true}};
        rows.close();
        request.payDate = text::Clock::today().toString(Qt::ISODate);
        request.operatorName = session::current().op.name;
        request.settings.currPeriod = period();
        paid = savePayment(session::AisConn(), request);
        return paid.error;
    }

    QString printBill()
    {
        const print::testing::FixedMetrics metrics;
        const print::LayoutResult laid = billprint::layOutStandardBills(
            session::AisConn(),
            {u"预览"_s, CashierBill::printCondition(WalkHouseholder, paid.paidPeriods), {}, u"收据"_s}, 11906, 16838,
            metrics);
        if (laid.error)
            return laid.error.message;
        return laid.model.pages.empty() ? u"no page"_s : QString();
    }

    QString report(int id)
    {
        reports::ReportState state;
        state.repId = id;
        state.period = period();
        const reports::ReportBuild build =
            reports::buildReport(session::AisConn(), id, state.buildContext(reports::ReportWindowVariant), u"0.00"_s);
        if (build.result != reports::QueryBuild::Result::Built)
            return build.message;
        return build.rows->recordCount() > 0 ? QString() : u"no row"_s;
    }

    // As the closing window asks it: the year-end copy through the owner's login.
    QString closePeriod()
    {
        const int current = period();
        const int perYear = int(session::GetAisSet(u"FPeriodsPerYear"_s).asInteger());
        accountsets::ClosingRequest request;
        request.current = accountsets::PeriodCode::fromCode(current);
        request.periodsPerYear = perYear;
        const accountsets::PeriodCode next = accountsets::nextPeriod(request.current, perYear);
        request.firstDate = accountsets::periodFirstDay(next, perYear);
        request.lastDate = accountsets::periodLastDay(next, perYear);
        const startup::OwnerLogin found =
            startup::findOwnerLogin(session::current().aisSource(), [](const QString&) { return QString(); });
        if (found.outcome != startup::ServerPassword::Found)
            return u"the owner's login not found: "_s + found.failure;
        request.copyConnectionString = session::connectionStringFor(u"ACCESS"_s, found.source);
        const accountsets::ClosingResult closed = accountsets::PeriodEndClosing(session::AisConn()).close(request);
        if (!closed.yearEndCopy.isEmpty()) {
            EXPECT_FALSE(db::dropServerDatabase(wy::test::pgTestServer(), closed.yearEndCopy).isError());
        }
        if (!closed.error.isEmpty())
            return closed.error;
        return closed.next.code() == 202701 ? QString() : u"closed into "_s + QString::number(closed.next.code());
    }

    QTemporaryDir folder;
    wy::test::PgTestDatabase database;
    db::Connection owner{db::nativeSqlite()};
    accountsets::OwnLoginsMove moved;
    QString server; // the test server as a workstation reaches it, without its login
    PaymentOutcome paid;
    QStringList changed; // the operators who replaced their one-time password
};

INSTANTIATE_TEST_SUITE_P(Sets, ServerWalk, ::testing::Values(Made::ByThisVersion, Made::AtTheVersionBefore), madeName);

TEST_P(ServerWalk, EachDemoOperatorLogsInAndWorksAsTheServerAllows)
{
    ASSERT_EQ(moved.given.size(), 2U) << "both demo operators handed a one-time password";
    const struct {
        const char* what;
        const char16_t* number;
        std::function<QString()> work;
    } walk[] = {
        {"the day's backup at the first login", u"0002", [&] { return backUp(accountsets::BackupReason::Day); }},
        {"the fee calculation", u"0001", [&] { return accountsets::calculateFees(session::AisConn()); }},
        {"a payment at the cashier's", u"0002", [&] { return pay(); }},
        {"its bill laid out", u"0002", [&] { return printBill(); }},
        {"the householders' report", u"0002", [&] { return report(316); }},
        {"the collection report", u"0002", [&] { return report(323); }},
        {"the arrears report", u"0001", [&] { return report(401); }},
        {"the backup before the closing", u"0001", [&] { return backUp(accountsets::BackupReason::BeforeClosing); }},
        {"the year-end closing", u"0001", [&] { return closePeriod(); }},
        {"ADMIN's reports of the new period", u"ADMIN", [&] { return report(316); }},
    };
    for (const auto& step : walk) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(workAs(QString::fromUtf16(step.number)));
        EXPECT_EQ(step.work(), QString());
    }
    // The payment's bill number came from the set's counter, and the trail names the cashier's own login.
    ASSERT_EQ(paid.billNumbers.size(), 1U);
    EXPECT_EQ(wy::test::firstValue(owner,
                                   u"SELECT count(*) FROM \"MM审计记录\" WHERE \"登录角色\" = '"_s + database.name()
                                       + u"_op_0002' AND \"用户编号\" = '"_s + WalkHouseholder + u"'"_s),
              u"1"_s);
}

} // namespace
} // namespace wy::payments
