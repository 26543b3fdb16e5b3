#include "startup/password_update.h"

#include "account_set_fixture.h"
#include "startup/operator_login.h"
#include "startup/password_check.h"

namespace wy::startup {
namespace {

class PasswordUpdateOnAccountSet : public testing::AccountSetFile {
protected:
    LoginAttempt login(const QString& number, const QString& password)
    {
        OperatorLogin check(connection);
        EXPECT_FALSE(check.loadOperators().isError());
        return check.confirm(number, password);
    }
};

TEST_F(PasswordUpdateOnAccountSet, OperatorAndAdministrator)
{
    addOperator(QStringLiteral("0001"), QStringLiteral("王丽"), "old", QStringLiteral("SERVER=T"));

    PasswordUpdate update = updateStoredPassword(connection, QStringLiteral("B"), QStringLiteral("0001"),
                                                 storedPasswordOf(QStringLiteral("new")));
    ASSERT_EQ(update.outcome, PasswordUpdate::Outcome::Updated) << update.error.description.toStdString();
    EXPECT_EQ(login(QStringLiteral("0001"), QStringLiteral("new")).outcome, LoginAttempt::Outcome::LoggedIn);
    EXPECT_EQ(login(QStringLiteral("0001"), QStringLiteral("old")).outcome, LoginAttempt::Outcome::WrongPassword);
    EXPECT_EQ(login(QStringLiteral("admin"), QString()).outcome, LoginAttempt::Outcome::LoggedIn); // untouched

    update = updateStoredPassword(connection, QStringLiteral("A"), QString(), storedPasswordOf(QStringLiteral("root")));
    ASSERT_EQ(update.outcome, PasswordUpdate::Outcome::Updated);
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QStringLiteral("root")).outcome, LoginAttempt::Outcome::LoggedIn);
    EXPECT_EQ(login(QStringLiteral("0001"), QStringLiteral("new")).outcome, LoginAttempt::Outcome::LoggedIn);

    // An empty new password is the mark: the next login takes an empty entry.
    update = updateStoredPassword(connection, QStringLiteral("A"), QString(), storedPasswordOf(QString()));
    EXPECT_EQ(login(QStringLiteral("admin"), QString()).outcome, LoginAttempt::Outcome::LoggedIn);
}

TEST_F(PasswordUpdateOnAccountSet, OperatorThatNoLongerExists)
{
    const PasswordUpdate update = updateStoredPassword(connection, QStringLiteral("B"), QStringLiteral("0009"),
                                                       storedPasswordOf(QStringLiteral("x")));
    EXPECT_EQ(update.outcome, PasswordUpdate::Outcome::NoSuchOperator);
    EXPECT_EQ(update.stepText, QStringLiteral("更新系统操作员登录密码失败！"));
}

TEST_F(PasswordUpdateOnAccountSet, FailingStatement)
{
    execute(QStringLiteral("DROP TABLE DBUser"));
    const PasswordUpdate update =
        updateStoredPassword(connection, QStringLiteral("A"), QString(), storedPasswordOf(QString()));
    EXPECT_EQ(update.outcome, PasswordUpdate::Outcome::Failed);
    EXPECT_EQ(update.stepText, QStringLiteral("更新超级管理员登录密码失败！"));
    EXPECT_TRUE(update.error.isError());
}

// The administrator's row is found by its own key, whatever the operator is called.
TEST_F(PasswordUpdateOnAccountSet, AdministratorRowByItsKey)
{
    const PasswordUpdate update =
        updateStoredPassword(connection, QStringLiteral("A"), QString(), storedPasswordOf(QStringLiteral("root")));
    ASSERT_EQ(update.outcome, PasswordUpdate::Outcome::Updated);
    EXPECT_EQ(login(QStringLiteral("admin"), QStringLiteral("root")).outcome, LoginAttempt::Outcome::LoggedIn);
}

// No operator can be called ADMIN: the name would pass for the administrator.
TEST_F(PasswordUpdateOnAccountSet, NameAdminRefusedForOperators)
{
    addOperator(QStringLiteral("0001"), QStringLiteral("王丽"), "old", QStringLiteral("SERVER=T"));
    for (const char* name : {"ADMIN", "admin", " Admin "}) {
        const QString value = services::FixQuote(QString::fromUtf8(name));
        EXPECT_TRUE(
            connection
                .execute(QStringLiteral("Insert into MMEmployee (FNo,FName,工作) Values ('0002','%1','系统操作员')")
                             .arg(value))
                .isError())
            << name;
        EXPECT_TRUE(connection.execute(QStringLiteral("Update MMEmployee SET FName='%1' WHERE FNo='0001'").arg(value))
                        .isError())
            << name;
    }
    long long changed = 0;
    ASSERT_FALSE(connection.execute(QStringLiteral("Update MMEmployee SET FName='ADMINS' WHERE FNo='0001'"), &changed)
                     .isError());
    EXPECT_EQ(changed, 1);
}

} // namespace
} // namespace wy::startup
