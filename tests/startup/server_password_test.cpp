// The password of a set on a server, from its sources in turn, against the
// test server's role that logs in with a password only.
#include "startup/server_password.h"

#include "platform/ui/scripted_dialogs.h"
#include "pos_config_fixture.h"
#include "startup/windows/program_startup_steps.h"
#include "support/answered_dialogs.h"
#include "support/fake_secret_store.h"
#include "support/pg_test_database.h"
#include "support/scoped_environment.h"
#include "support/server_account_set.h"

#include <QTemporaryDir>

#include <deque>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

using test::PasswordRole;
using test::RolePassword;

class ServerPasswordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No ~/.pgpass of the machine's speaks for the role.
        environment.set("PGPASSFILE", QFile::encodeName(folder.filePath(u"no.pgpass"_s)));
    }

    // The role's connection string, its own for each test: the layer keeps
    // a password that got in under the string for the rest of the run.
    QString roleSource() const
    {
        static int made = 0;
        return test::pgTestServer() + u" user='%1' application_name='case %2'"_s.arg(PasswordRole).arg(++made);
    }

    ServerPassword find(const QString& source)
    {
        return findServerPassword(location, source, store, [this](const QString& prompt) {
            prompts << prompt;
            EXPECT_FALSE(answers.empty()) << "asked once more than scripted";
            const QString answer = answers.empty() ? QString() : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        });
    }

    QTemporaryDir folder;
    test::ScopedEnvironment environment;
    test::FakeSecretStore store;
    const session::ServerLocation location{u"db1:5433"_s, u"wy"_s, PasswordRole};
    const QString key = u"wy_password@db1:5433"_s;
    std::deque<QString> answers;
    QStringList prompts;
};

TEST_F(ServerPasswordTest, ALoginWithoutPasswordAsksNothing)
{
    EXPECT_EQ(find(test::pgTestServer()), ServerPassword::Found);
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(store.reads, 0) << "libpq's own sources come first";
}

TEST_F(ServerPasswordTest, APasswordFileOfLibpqAsksNothing)
{
    const QString passFile = folder.filePath(u"office.pgpass"_s);
    QFile file(passFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("*:*:*:" + PasswordRole.toUtf8() + ':' + RolePassword.toUtf8() + '\n');
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner); // libpq reads no file others may read
    environment.set("PGPASSFILE", QFile::encodeName(passFile));
    EXPECT_EQ(find(roleSource()), ServerPassword::Found);
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(store.reads, 0);
}

TEST_F(ServerPasswordTest, ARememberedPasswordAsksNothing)
{
    store.secrets[key] = RolePassword;
    EXPECT_EQ(find(roleSource()), ServerPassword::Found);
    EXPECT_TRUE(prompts.isEmpty());
}

// The layer keeps the password found for the run: the login opens the set with the string alone.
TEST_F(ServerPasswordTest, TheOperatorIsAskedUntilRightAndTheSetThenOpens)
{
    const test::PgTestDatabase database;
    db::Connection owner; // installs the dialect's functions, which the role may not
    ASSERT_FALSE(owner.openServer(database.connectionString()).isError());
    const QString source = database.connectionString() + u" user='%1'"_s.arg(PasswordRole);
    answers = {u"wrong"_s, RolePassword};
    EXPECT_EQ(find(source), ServerPassword::Found);
    const QString prompt = u"请输入数据库服务器“db1”上用户“wy_password”的密码："_s;
    EXPECT_EQ(prompts, (QStringList{prompt, u"密码错误，请重新输入。\r\n"_s + prompt}));
    EXPECT_TRUE(store.secrets.empty()) << "not remembered unless chosen";
    db::Connection opened;
    const db::DbError error = opened.openServer(source);
    EXPECT_FALSE(error.isError()) << error.description.toStdString();
    EXPECT_FALSE(opened.connectionString().contains(RolePassword));
}

TEST_F(ServerPasswordTest, AStaleRememberedPasswordIsReplacedByTheOneTyped)
{
    store.secrets[key] = u"changed since"_s;
    answers = {RolePassword};
    EXPECT_EQ(find(roleSource()), ServerPassword::Found);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith(u"密码错误，请重新输入。"_s));
    EXPECT_EQ(store.secrets[key], RolePassword);
}

TEST_F(ServerPasswordTest, CancelledOrRefusedForAnotherReason)
{
    answers = {QString()};
    EXPECT_EQ(find(roleSource()), ServerPassword::Cancelled);
    prompts.clear();
    EXPECT_EQ(find(test::pgTestServer() + u" dbname='wy_no_such_set'"_s), ServerPassword::Refused);
    EXPECT_TRUE(prompts.isEmpty()) << "a missing database is not the password's fault";
}

// An older configuration's password in clear moves to the secret store and
// leaves POS_CONFIG, whether or not a store answers.
class PasswordInPosConfig : public wy::test::AnsweredDialogs<testing::ProgramFolderWithPosConfig> {
protected:
    QString posSetPassword()
    {
        db::Connection posConfig;
        EXPECT_TRUE(session::OpenDB(u"ACCESS"_s, posConfig, posConfigPath()).isEmpty());
        db::Recordset row;
        EXPECT_FALSE(row.open(u"SELECT FSQL_Password FROM MMPosSet", posConfig).isError());
        return row.value(0).toText();
    }
    test::FakeSecretStore store;
};

TEST_F(PasswordInPosConfig, MovesToTheSecretStore)
{
    for (const QString& failure : {QString(), u"no secret service"_s}) {
        store.failure = failure;
        store.secrets.clear();
        execute(u"UPDATE MMPosSet SET FSQL_Server='db1 sslmode=require', FSQL_User='sa', FSQL_Password='old', "
                "FSQL_Database='wy'");
        const ConfigReading reading = ProgramStartupSteps().readWorkstationConfig();
        EXPECT_EQ(reading.outcome, ConfigReading::Outcome::Read) << reading.stepText.toStdString();
        EXPECT_EQ(reading.config.sqlServer, u"db1 sslmode=require"_s);
        EXPECT_EQ(reading.config.sqlUser, u"sa"_s);
        EXPECT_EQ(posSetPassword(), QString());
        EXPECT_EQ(store.secrets.size(), failure.isEmpty() ? 1u : 0u);
        if (failure.isEmpty()) {
            EXPECT_EQ(store.secrets[u"sa@db1"_s], u"old"_s);
        }
    }
}

} // namespace
} // namespace wy::startup
