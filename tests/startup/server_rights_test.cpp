// On a server set each operator logs in as a login of their own, and what a
// right allows is what the server grants: every statement below runs through
// libpq alone, as psql would send it with the operator's own password, so
// that what holds holds whatever program asks.
#include "accountsets/own_logins.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/set_logins.h"
#include "session/database_connections.h"
#include "startup/right_grants.h"
#include "support/demo_set_on_server.h"
#include "support/pg_test_database.h"
#include "support/server_database.h"

#include <gtest/gtest.h>

namespace wy::startup {
namespace {

using namespace Qt::StringLiterals;

// A throwaway operator's password: the server keeps only its verifier.
const QString OperatorPassword = u"柜台-0001-pass"_s;

// Gives each test a demo set on the server and one operator, wang, whose login the tests open
// sessions with. The inherited owner connection prepares and inspects the data, while the
// statements under test run in wang's own sessions.
class ServerRights : public test::DemoSetOnServerTest {
protected:
    void SetUp() override
    {
        // An ASSERT inside a called function leaves only that function. The wrapper makes SetUp
        // stop too, so nothing below runs on a half-built set.
        ASSERT_NO_FATAL_FAILURE(test::DemoSetOnServerTest::SetUp());
        // The period's rows as a calculation leaves them, so that a closing may close it.
        ASSERT_FALSE(owner.execute(u"UPDATE \"IC交费\" SET \"FCalculated\" = -1").isError());
        // Installs the logins with the program's own table of grants, so the tests measure what
        // rightGrants() really gives. Afterwards wang can log in but holds none of the rights
        // tried in Cases.
        ASSERT_NO_FATAL_FAILURE(wang.install(rightGrants()));
    }

    // The string is the operator's complete set of rights, not an addition: a right left out of it
    // is taken away. SERVER=T has to be in it whenever a session is to be opened afterwards.
    void giveRights(const QString& rights) { wang.giveRights(rights); }
    QString login() const { return wang.login(); }

    // Base members are constructed before this one, so owner and database already exist when the
    // initializer uses them.
    test::DemoOperatorLogin wang{owner, database.name(), OperatorPassword};
};

// One statement and the single right that should let it through. The test below runs it first
// without that right and then with it, so a new row needs a statement that succeeds on the demo
// data once allowed.
struct Case {
    const char* what;
    const char* right; // the right that allows it; empty: no right does
    // A %1 stands for the database name, which prefixes the names of the set's roles.
    const char16_t* sql;
};

// What each right covers, tried by an operator without it and with it.
const Case Cases[] = {
    {"update a paid amount", "JFD-SET", u"UPDATE \"IC交费\" SET \"实缴金额\" = 0 WHERE \"FFlag\" = 'Y'"},
    {"delete a bill row", "ZT-INIT", u"DELETE FROM \"IC交费\" WHERE \"用户编号\" = '010110101'"},
    {"insert a fee row", "CLIENT-ADD", u"INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\") VALUES (209901, 'X1')"},
    {"change a unit price", "FJ&DJ-SET", u"UPDATE \"MMHouseType\" SET \"原单价1\" = 99"},
    {"set the period's payment deadline", "JFD-SET", u"UPDATE \"MMAisSet\" SET \"FLateJFDate\" = current_date"},
    {"take bill numbers", "JFD-SET", u"SELECT wy_take_bill_numbers(1)"},
    {"close a period", "QMJZ",
     u"SELECT wy_close_period(\"FCurrPeriod\", CASE WHEN \"FCurrPeriod\" % 100 < \"FPeriodsPerYear\" "
     "THEN \"FCurrPeriod\" + 1 ELSE (\"FCurrPeriod\" / 100 + 1) * 100 + 1 END, current_date, current_date, NULL, "
     "'{}', '{}') FROM \"MMAisSet\""},
    {"calculate the fees", "FYCXJS", u"UPDATE \"IC交费\" SET \"本期金额\" = 0 WHERE \"FFlag\" <> 'Y'"},
    {"save an operator's rights", "QXSZ", u"SELECT wy_save_rights('陈明', '', 'ALL=T')"},
    {"give an operator a password", "EMPLOYEE-SET",
     u"SELECT wy_set_operator_password('0002', 'SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:c2VydmVy', true)"},
    {"grant itself a right by its row", "", u"UPDATE \"MMEmployee\" SET \"权限\" = 'ALL=T' WHERE \"FNo\" = '0001'"},
    {"grant itself a right's role", "", u"GRANT \"%1_right_JFD-SET\" TO \"%1_op_0001\""},
    {"delete the trail", "", u"DELETE FROM \"MM审计记录\""},
    {"change the trail", "", u"UPDATE \"MM审计记录\" SET \"登录角色\" = 'x'"},
    {"drop a table", "", u"DROP TABLE \"IC交费\""},
    {"alter a table", "", u"ALTER TABLE \"IC交费\" DISABLE TRIGGER ALL"},
    {"create a function", "", u"CREATE FUNCTION public.wy_mine() RETURNS integer LANGUAGE sql AS 'SELECT 1'"},
    {"read the server's password hashes", "", u"SELECT rolpassword FROM pg_authid"},
    {"read ADMIN's password hash", "", u"SELECT \"FUserPassword\" FROM \"DBUser\""},
};

// One arg() call fills every %1, so both role names of the GRANT get the database name. SQL
// without the marker skips the call, which would otherwise warn about a missing argument. The
// modulo in the closing statement must keep its space: "% 100" is left alone, but "%100" would be
// taken for a marker.
QString sqlOf(const Case& c, const QString& database)
{
    QString sql = QString::fromUtf16(c.sql);
    return sql.contains(u"%1"_s) ? sql.arg(database) : sql;
}

TEST_F(ServerRights, AnOperatorWithoutTheRightIsRefusedByTheServerAndWithItIsNot)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        {
            test::LoginSession session(database.connectionString(), login(), OperatorPassword);
            ASSERT_FALSE(session.login().refused()) << session.login().message.toStdString();
            const test::ServerAnswer answer = session.run(sqlOf(c, database.name()));
            // 42501 is PostgreSQL's code for insufficient privilege. Checking it, and not just
            // that the statement failed, keeps a misspelt column or a broken constraint from
            // passing as a refusal.
            EXPECT_EQ(answer.state, u"42501"_s) << answer.message.toStdString();
        }
        // Even every right leaves what no right allows refused.
        const QString right = QString::fromUtf8(c.right);
        // JFD-SET becomes "SERVER=T,JFD-SET=T", and an empty right becomes "SERVER=T,ALL=T".
        // SERVER stays in front because the operator could not log in without it.
        ASSERT_NO_FATAL_FAILURE(giveRights(u"SERVER=T,"_s + (right.isEmpty() ? u"ALL"_s : right) + u"=T"_s));
        {
            test::LoginSession session(database.connectionString(), login(), OperatorPassword);
            // The rollback keeps the demo data as it was. Otherwise a deleted bill row or a closed
            // period would change what the later cases find.
            const test::ServerAnswer answer = session.run(u"BEGIN; "_s + sqlOf(c, database.name()) + u"; ROLLBACK"_s);
            if (right.isEmpty())
                EXPECT_EQ(answer.state, u"42501"_s) << answer.message.toStdString();
            else
                EXPECT_FALSE(answer.refused()) << answer.message.toStdString();
        }
        // Back to the bare right to log in, since the next case begins by expecting a refusal.
        ASSERT_NO_FATAL_FAILURE(giveRights(u"SERVER=T"_s));
    }
}

// What the set's functions write for a right, and what another right's
// window does not write, the right's role may not write directly.
TEST_F(ServerRights, ARightsRoleMayNotWriteWhatOnlyTheSetsFunctionWrites)
{
    // JFD-SET may set FLateJFDate in this same table, as Cases shows, yet must not touch
    // FCurrPeriod. The grants therefore have to go by column, not by table.
    const QString movePeriodBack = u"UPDATE \"MMAisSet\" SET \"FCurrPeriod\" = \"FCurrPeriod\" - 1"_s;
    // The same insert that CLIENT-ADD is allowed in Cases. Here it is tried under rights that only
    // work on existing fee rows.
    const QString insertFeeRow = u"INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\") VALUES (209901, 'X1')"_s;
    const struct {
        const char* right;
        QString sql;
    } cases[] = {
        {"QMJZ", movePeriodBack},
        {"QMJZ", insertFeeRow},
        {"QMJZ", u"UPDATE \"IC交费\" SET \"期初结余\" = 0"_s},
        {"QMJZ", u"UPDATE \"MM单据编号\" SET \"FBillLastNo\" = 0"_s},
        {"QMJZ", u"UPDATE \"MM区域\" SET \"FFlag\" = 'N'"_s},
        {"XTSZ", movePeriodBack},
        {"ZTSX", movePeriodBack},
        {"JFD-SET", movePeriodBack},
        {"FYCXJS", insertFeeRow},
        {"FYCXJS", u"UPDATE \"IC分摊费用\" SET \"本期金额\" = 0"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.right) + ": " + c.sql.toStdString());
        ASSERT_NO_FATAL_FAILURE(giveRights(u"SERVER=T,"_s + QString::fromUtf8(c.right) + u"=T"_s));
        test::LoginSession session(database.connectionString(), login(), OperatorPassword);
        // No transaction is needed around these statements, because a refused one writes nothing.
        EXPECT_EQ(session.run(c.sql).state, u"42501"_s);
    }
}

// Logins an earlier build installed recorded no version, lacked the set's
// closing and let the closing's role write directly: the owner's upgrade
// installs them again, and the operator's writes narrow to the function.
TEST_F(ServerRights, LoginsOfAnEarlierBuildAreInstalledAgainAtTheUpgrade)
{
    // The quotes are part of the name: PostgreSQL folds unquoted names to lower case, and QMJZ
    // would no longer match.
    const QString closingRole = u"\""_s + database.name() + u"_right_QMJZ\""_s;
    // All three traces of the earlier build are planted together, so one reinstallation has to put
    // every one of them right.
    for (const QString& older : {u"DROP FUNCTION wy_set_logins_version()"_s,
                                 u"DROP FUNCTION wy_close_period(integer, integer, date, date, date, jsonb, jsonb)"_s,
                                 u"GRANT UPDATE ON \"MMAisSet\", \"IC交费\" TO "_s + closingRole})
        ASSERT_FALSE(owner.execute(db::Sql::asWritten(older, db::Sql::Written::TestPlant{})).isError())
            << older.toStdString();
    ASSERT_NO_FATAL_FAILURE(giveRights(u"SERVER=T,QMJZ=T"_s));
    const QString closeDirectly = u"UPDATE \"MMAisSet\" SET \"FCurrPeriod\" = \"FCurrPeriod\" + 1"_s;
    {
        test::LoginSession session(database.connectionString(), login(), OperatorPassword);
        // Shows that the planted grant really works. Without this the refusal after the upgrade
        // could have been there all along. The rollback leaves the period where it was.
        ASSERT_FALSE(session.run(u"BEGIN; "_s + closeDirectly + u"; ROLLBACK"_s).refused());
    }

    // What opens the set as the upgrade opens it.
    const QString set = session::connectionStringFor(u"ACCESS"_s, database.connectionString());
    bool due = false;
    ASSERT_FALSE(accountsets::readOwnLoginsDue(set, due).isError());
    ASSERT_TRUE(due);
    ASSERT_FALSE(accountsets::installOwnLoginsAgain(set).isError());
    ASSERT_FALSE(accountsets::readOwnLoginsDue(set, due).isError());
    // Once installed, nothing is due any more, so a further upgrade would not install the logins
    // again.
    EXPECT_FALSE(due);
    bool closing = false;
    ASSERT_FALSE(db::readHoldsServerClosing(owner, closing).isError());
    EXPECT_TRUE(closing);
    test::LoginSession session(database.connectionString(), login(), OperatorPassword);
    // The operator still has QMJZ=T, as no giveRights came in between. What has gone is the direct
    // write planted above.
    EXPECT_EQ(session.run(closeDirectly).state, u"42501"_s);
    EXPECT_EQ(session.run(u"UPDATE \"IC交费\" SET \"期初结余\" = 0"_s).state, u"42501"_s);
}

TEST_F(ServerRights, ARightTakenAwayIsRefusedAtTheOperatorsNextStatement)
{
    ASSERT_NO_FATAL_FAILURE(giveRights(u"SERVER=T,JFD-SET=T"_s));
    // This one session stays open across the change of rights, so the refusal comes from the
    // server checking the statement and not from a new login.
    test::LoginSession session(database.connectionString(), login(), OperatorPassword);
    const QString paid = u"UPDATE \"IC交费\" SET \"实收大写\" = '' WHERE \"FFlag\" = 'Y'"_s;
    EXPECT_FALSE(session.run(paid).refused());
    ASSERT_NO_FATAL_FAILURE(giveRights(u"SERVER=T"_s));
    EXPECT_EQ(session.run(paid).state, u"42501"_s);
}

TEST_F(ServerRights, AWrongPasswordAndAnOperatorWithoutTheRightToLogInAreRefused)
{
    const test::LoginSession wrong(database.connectionString(), login(), OperatorPassword + u"x"_s);
    // The message is checked because an unreachable server would refuse the login as well.
    EXPECT_TRUE(wrong.login().message.contains(u"password authentication failed"_s))
        << wrong.login().message.toStdString();
    ASSERT_NO_FATAL_FAILURE(giveRights(QString()));
    // The password is right this time, which leaves the missing SERVER right as the reason for the
    // refusal.
    const test::LoginSession barred(database.connectionString(), login(), OperatorPassword);
    EXPECT_TRUE(barred.login().refused());
    // The password stays the server's: the operator's row keeps no hash.
    db::Recordset row;
    ASSERT_FALSE(row.open(u"SELECT \"登录密码\" FROM \"MMEmployee\" WHERE \"FNo\" = '0001'", owner).isError());
    EXPECT_EQ(row.value(0).toText(), u"$password-to-be-set$"_s);
}

TEST_F(ServerRights, EveryChangeOfMoneyLeavesATrailThatOnlyTheOwnerCanChange)
{
    ASSERT_NO_FATAL_FAILURE(giveRights(u"SERVER=T,JFD-SET=T"_s));
    test::LoginSession session(database.connectionString(), login(), OperatorPassword);
    // Not rolled back, unlike the trials above: the trail is read over the owner's connection,
    // which sees only committed rows.
    ASSERT_FALSE(
        session.run(u"UPDATE \"IC交费\" SET \"实缴金额\" = 12.5 WHERE \"用户编号\" = '010110101'"_s).refused());
    EXPECT_EQ(session.run(u"SELECT * FROM \"MM审计记录\""_s).state, u"42501"_s);
    db::Recordset trail;
    // Filtering by login role leaves out whatever the owner or others wrote. This operator has
    // made one successful change, so the first row found is that one.
    ASSERT_FALSE(trail
                     .open(u"SELECT \"登录角色\", \"表名\", \"操作\", \"用户编号\", \"修改后\" FROM \"MM审计记录\" "
                           "WHERE \"登录角色\" = ?",
                           owner, db::CursorType::Static, db::LockType::ReadOnly, {text::Value(login())})
                     .isError());
    ASSERT_FALSE(trail.eof());
    EXPECT_EQ(trail.value(1).toText(), u"IC交费"_s);
    EXPECT_EQ(trail.value(2).toText(), u"修改"_s);
    EXPECT_EQ(trail.value(3).toText(), u"010110101"_s);
    // Only the changed column is recorded, and 12.5 appears with four decimals.
    EXPECT_EQ(trail.value(4).toText(), u"{\"实缴金额\":12.5000}"_s);
}

} // namespace
} // namespace wy::startup
