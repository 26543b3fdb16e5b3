// On a server set whose operators log in as themselves, the owner's tasks go
// as the set's owner: the login is found from what opens the set (asking its
// password where libpq's own sources have none), and the year-end closing an
// operator runs makes its copy through it, which the operator's own login
// may not.
#include "accountsets/own_logins.h"
#include "accountsets/period_end_closing.h"
#include "closing_account_set.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/server_databases.h"
#include "session/database_connections.h"
#include "session/server_location.h"
#include "startup/own_server_password.h"
#include "startup/owner_login.h"
#include "support/demo_set_on_server.h"
#include "support/first_value.h"
#include "support/pg_test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::accountsets {
namespace {

using namespace Qt::StringLiterals;
using startup::ServerPassword;

// Checks how the owner's login is found and used for a set kept in a PostgreSQL test database.
// Each test first puts a set on the server. One leaves the set on the shared login, while the
// other two call moveToOwnLogins and then start from operatorSource(), the way an operator's
// workstation would. Password questions go through the ask callback, which records each prompt and
// plays back queued answers, so a test can count how often it was asked.
const QString OperatorPassword = u"王丽-pw-1"_s;

class OwnerTasks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_FALSE(owner.openServer(database.connectionString()).isError());
    }

    // The set on the server, its operators moved to their own logins; 王丽 (0001) logged in once.
    void moveToOwnLogins()
    {
        // The set must already be on the server when this is called, since the move works on the
        // database that owner has open.
        const OwnLoginsMove moved = accountsets::moveToOwnLogins(owner, u"lobby-pw"_s, u"admin-pw"_s);
        ASSERT_FALSE(moved.error.isError()) << moved.error.description.toStdString();
        ASSERT_NO_FATAL_FAILURE(wy::test::askPasswordsOfSetLogins(owner, database.name()));
        for (const GivenLogin& given : moved.given) {
            if (given.number != u"0001"_s)
                continue;
            // Every login is handed a one-time password. Only 0001 trades its own for
            // OperatorPassword, because the tests log in as no other operator.
            ASSERT_EQ(
                startup::changeOwnServerPassword(operatorSource(), given.oneTimePassword, OperatorPassword).outcome,
                startup::OwnPasswordChange::Outcome::Changed);
        }
    }

    QString operatorSource() const
    {
        // The role is named after the database, so for a database named t1 operator 0001 logs in
        // as t1_op_0001.
        return session::serverLoginAs(database.connectionString(), database.name() + u"_op_0001"_s);
    }

    QTemporaryDir folder;
    wy::test::PgTestDatabase database;
    db::Connection owner{db::nativeSqlite()};
    QStringList prompts;
    QStringList answers;
    // The prompt is recorded even when no answer is queued. The null string returned then counts
    // as giving up, so a test that expects no question can leave answers empty.
    std::function<QString(const QString&)> ask = [this](const QString& prompt) {
        prompts << prompt;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
};

TEST_F(OwnerTasks, AFileOrASetStillSharingTheOwnersLoginDoesItsOwnTasksAsItOpens)
{
    const QString file = QDir(folder.path()).filePath(u"DEMO.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(wy::test::copyDemoSetToServer(folder.path(), database.connectionString()));
    // Both sources must come back unchanged, since the login that opens the set is already the one
    // to do the owner's tasks.
    for (const QString& source : {file, database.connectionString()}) {
        const startup::OwnerLogin found = startup::findOwnerLogin(source, ask);
        EXPECT_EQ(found.outcome, ServerPassword::Found);
        EXPECT_EQ(found.source, source);
    }
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(OwnerTasks, AnOperatorsLoginFindsTheOwnerAndAsksItsPasswordUntilTheServerTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(wy::test::copyDemoSetToServer(folder.path(), database.connectionString()));
    ASSERT_NO_FATAL_FAILURE(moveToOwnLogins());
    // The test server lets its superuser in without a password, as ~/.pgpass would.
    const QString superuser = wy::test::firstValue(owner, u"SELECT current_user"_s);
    startup::OwnerLogin found = startup::findOwnerLogin(operatorSource(), ask);
    ASSERT_EQ(found.outcome, ServerPassword::Found) << found.failure.toStdString();
    EXPECT_EQ(found.source, session::serverLoginAs(operatorSource(), superuser));
    EXPECT_TRUE(prompts.isEmpty());

    // An owner the server asks a password of: none gives up, a wrong one is asked again, and the one the
    // server took is held for the run.
    ASSERT_FALSE(
        owner
            .execute(db::Sql::asWritten(u"ALTER DATABASE \""_s + database.name() + u"\" OWNER TO wy_password"_s,
                                        db::Sql::Written::TestPlant{}))
            .isError());
    // With answers still empty the single prompt is cancelled, and no source is returned that a
    // caller could use by mistake.
    found = startup::findOwnerLogin(operatorSource(), ask);
    EXPECT_EQ(found.outcome, ServerPassword::Cancelled);
    EXPECT_TRUE(found.source.isEmpty());
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(u"wy_password"_s));
    // These two answers add two prompts to the one already recorded, making three. The last is put
    // after the wrong password, so it is the one that opens with the error text.
    answers = {u"wrong"_s, u"wy-test-password"_s};
    found = startup::findOwnerLogin(operatorSource(), ask);
    ASSERT_EQ(found.outcome, ServerPassword::Found) << found.failure.toStdString();
    EXPECT_EQ(found.source, session::serverLoginAs(operatorSource(), u"wy_password"_s));
    ASSERT_EQ(prompts.size(), 3);
    EXPECT_TRUE(prompts[2].startsWith(u"密码错误"_s));
    // No answers are left by now, so another question would end in Cancelled. Found with the count
    // still at 3 shows that the accepted password was reused.
    EXPECT_EQ(startup::findOwnerLogin(operatorSource(), ask).outcome, ServerPassword::Found);
    EXPECT_EQ(prompts.size(), 3);
    ASSERT_FALSE(
        owner
            .execute(db::Sql::asWritten(u"ALTER DATABASE \""_s + database.name() + u"\" OWNER TO "_s + superuser,
                                        db::Sql::Written::TestPlant{}))
            .isError());
}

TEST_F(OwnerTasks, AnOperatorsYearEndClosingCopiesTheSetThroughTheOwnersLoginAlone)
{
    const QString file = QDir(folder.path()).filePath(u"DEMO.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(test::makeClosingSet(file));
    const int year = test::requestFor(file).current.year;
    // The set is moved to the twelfth period while it is still a file, so that its closing is a
    // year end and needs a copy. For 2007 the period becomes 200712.
    ASSERT_EQ(test::nativeExecute(
                  file,
                  u"UPDATE IC交费 SET FPeriod = %1;UPDATE IC分摊费用 SET FPeriod = %1;"
                  "UPDATE MMAisSet SET FCurrPeriod = %1, FCurrYear = %2, FJFEndDay = 20"_s.arg(year * 100 + 12)
                      .arg(year)),
              QString());
    // Read again after the update, because the request carries the current period and an earlier
    // one would still name the old period.
    const ClosingRequest request = test::requestFor(file);
    const SetCopyResult copied = copyAccountSet(SetPlace::file(file), SetPlace::server(database.connectionString()));
    ASSERT_TRUE(copied.copied()) << copied.failure.english.toStdString();
    ASSERT_NO_FATAL_FAILURE(moveToOwnLogins());
    const QString period = u"SELECT \"FCurrPeriod\" FROM \"MMAisSet\""_s;

    db::Connection head;
    // Both closings below run on this one operator connection. They differ only in the login given
    // for the copy.
    ASSERT_FALSE(head.open(session::connectionStringFor(u"ACCESS"_s, operatorSource())).isError());
    // The operator's own login may make no database: nothing changes.
    ClosingResult refused = PeriodEndClosing(head).close(request);
    EXPECT_TRUE(refused.error.startsWith(u"生成原帐套的副本失败！"_s)) << refused.error.toStdString();
    // Read through owner, so the check does not depend on the connection whose closing was just
    // refused.
    EXPECT_EQ(wy::test::firstValue(owner, period), QString::number(year * 100 + 12));

    const startup::OwnerLogin found = startup::findOwnerLogin(operatorSource(), ask);
    ASSERT_EQ(found.outcome, ServerPassword::Found);
    ClosingRequest asOwner = request;
    // Only the copy uses the owner's login. The closing itself still writes through head, with the
    // operator's rights.
    asOwner.copyConnectionString = session::connectionStringFor(u"ACCESS"_s, found.source);
    const ClosingResult closed = PeriodEndClosing(head).close(asOwner);
    ASSERT_EQ(closed.error, QString());
    // The period after 200712 is 200801, not 200713.
    EXPECT_EQ(wy::test::firstValue(owner, period), QString::number((year + 1) * 100 + 1));
    ASSERT_FALSE(closed.yearEndCopy.isEmpty());
    EXPECT_FALSE(head.close().isError());
    // The copy is a database of its own beside the fixture's, so the test has to drop it by the
    // name the closing returned.
    EXPECT_FALSE(db::dropServerDatabase(wy::test::pgTestServer(), closed.yearEndCopy).isError());
}

} // namespace
} // namespace wy::accountsets
