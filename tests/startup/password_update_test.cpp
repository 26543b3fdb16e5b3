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

    PasswordUpdate update = UpdateStoredPassword(connection, QStringLiteral("B"), QStringLiteral("王丽"),
                                                 QStringLiteral("0001"), StoredPasswordOf(QStringLiteral("new")));
    ASSERT_EQ(update.outcome, PasswordUpdate::Outcome::Updated) << update.error.description.toStdString();
    EXPECT_EQ(login(QStringLiteral("0001"), QStringLiteral("new")).outcome, LoginAttempt::Outcome::LoggedIn);
    EXPECT_EQ(login(QStringLiteral("0001"), QStringLiteral("old")).outcome, LoginAttempt::Outcome::WrongPassword);
    EXPECT_EQ(login(QStringLiteral("admin"), QString()).outcome, LoginAttempt::Outcome::LoggedIn);  // untouched

    update = UpdateStoredPassword(connection, QStringLiteral("A"), QStringLiteral("ADMIN"), QString(),
                                  StoredPasswordOf(QStringLiteral("root")));
    ASSERT_EQ(update.outcome, PasswordUpdate::Outcome::Updated);
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QStringLiteral("root")).outcome, LoginAttempt::Outcome::LoggedIn);
    EXPECT_EQ(login(QStringLiteral("0001"), QStringLiteral("new")).outcome, LoginAttempt::Outcome::LoggedIn);

    // An empty new password is the mark: the next login takes an empty entry.
    update = UpdateStoredPassword(connection, QStringLiteral("A"), QStringLiteral("ADMIN"), QString(),
                                  StoredPasswordOf(QString()));
    EXPECT_EQ(login(QStringLiteral("admin"), QString()).outcome, LoginAttempt::Outcome::LoggedIn);
}

TEST_F(PasswordUpdateOnAccountSet, OperatorThatNoLongerExists)
{
    const PasswordUpdate update = UpdateStoredPassword(connection, QStringLiteral("B"), QStringLiteral("王丽"),
                                                       QStringLiteral("0009"), StoredPasswordOf(QStringLiteral("x")));
    EXPECT_EQ(update.outcome, PasswordUpdate::Outcome::NoSuchOperator);
    EXPECT_EQ(update.stepText, QStringLiteral("更新系统操作员登录密码失败！"));
}

TEST_F(PasswordUpdateOnAccountSet, FailingStatement)
{
    execute(QStringLiteral("DROP TABLE DBUser"));
    const PasswordUpdate update = UpdateStoredPassword(connection, QStringLiteral("A"), QStringLiteral("ADMIN"),
                                                       QString(), StoredPasswordOf(QString()));
    EXPECT_EQ(update.outcome, PasswordUpdate::Outcome::Failed);
    EXPECT_EQ(update.stepText, QStringLiteral("更新超级管理员登录密码失败！"));
    EXPECT_TRUE(update.error.isError());
}

} // namespace
} // namespace wy::startup
