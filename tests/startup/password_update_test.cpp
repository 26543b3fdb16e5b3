/*
 * Changes stored passwords and proves each change by logging in again. The update takes "A" with
 * no number for the administrator or "B" with an operator's number, and a password already turned
 * into its stored form by storedPasswordOf; the login afterwards takes the plain text. A missing
 * operator and a failing statement are separate outcomes, each with its own step text. The last
 * test turns to the account set itself, which must refuse certain operator names.
 */
#include "startup/password_update.h"

#include "account_set_fixture.h"
#include "startup/operator_login.h"
#include "startup/password_check.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

class PasswordUpdateOnAccountSet : public testing::AccountSetFile {
protected:
    // Builds a new OperatorLogin for each call, so the operators are loaded after the latest
    // update and not kept from an earlier login.
    LoginAttempt login(const QString& number, const QString& password)
    {
        OperatorLogin check(connection);
        EXPECT_FALSE(check.loadOperators().isError());
        return check.confirm(number, password);
    }
};

TEST_F(PasswordUpdateOnAccountSet, OperatorAndAdministrator)
{
    addOperator(u"0001"_s, u"王丽"_s, "old", u"SERVER=T"_s);

    PasswordUpdate update = updateStoredPassword(connection, u"B"_s, u"0001"_s, storedPasswordOf(u"new"_s));
    ASSERT_EQ(update.outcome, PasswordUpdate::Outcome::Updated) << update.error.description.toStdString();
    EXPECT_EQ(login(u"0001"_s, u"new"_s).outcome, LoginAttempt::Outcome::LoggedIn);
    // The old password must stop working, which shows that the stored form was replaced.
    EXPECT_EQ(login(u"0001"_s, u"old"_s).outcome, LoginAttempt::Outcome::WrongPassword);
    EXPECT_EQ(login(u"admin"_s, QString()).outcome, LoginAttempt::Outcome::LoggedIn); // untouched

    update = updateStoredPassword(connection, u"A"_s, QString(), storedPasswordOf(u"root"_s));
    ASSERT_EQ(update.outcome, PasswordUpdate::Outcome::Updated);
    EXPECT_EQ(login(u"ADMIN"_s, u"root"_s).outcome, LoginAttempt::Outcome::LoggedIn);
    // The operator's password must survive the administrator's change, just as the administrator's
    // survived the operator's.
    EXPECT_EQ(login(u"0001"_s, u"new"_s).outcome, LoginAttempt::Outcome::LoggedIn);

    // An empty new password is the mark: the next login takes an empty entry.
    update = updateStoredPassword(connection, u"A"_s, QString(), storedPasswordOf(QString()));
    EXPECT_EQ(login(u"admin"_s, QString()).outcome, LoginAttempt::Outcome::LoggedIn);
}

TEST_F(PasswordUpdateOnAccountSet, OperatorThatNoLongerExists)
{
    // No operator 0009 exists, yet the table is intact, so the result is NoSuchOperator and not
    // Failed.
    const PasswordUpdate update = updateStoredPassword(connection, u"B"_s, u"0009"_s, storedPasswordOf(u"x"_s));
    EXPECT_EQ(update.outcome, PasswordUpdate::Outcome::NoSuchOperator);
    EXPECT_EQ(update.stepText, u"更新系统操作员登录密码失败！"_s);
}

TEST_F(PasswordUpdateOnAccountSet, FailingStatement)
{
    // With the table gone the statement itself fails, so the result carries a database error
    // besides the step text.
    execute(u"DROP TABLE DBUser");
    const PasswordUpdate update = updateStoredPassword(connection, u"A"_s, QString(), storedPasswordOf(QString()));
    EXPECT_EQ(update.outcome, PasswordUpdate::Outcome::Failed);
    EXPECT_EQ(update.stepText, u"更新超级管理员登录密码失败！"_s);
    EXPECT_TRUE(update.error.isError());
}

// The administrator's row is found by its own key, whatever the operator is called.
TEST_F(PasswordUpdateOnAccountSet, AdministratorRowByItsKey)
{
    const PasswordUpdate update = updateStoredPassword(connection, u"A"_s, QString(), storedPasswordOf(u"root"_s));
    ASSERT_EQ(update.outcome, PasswordUpdate::Outcome::Updated);
    EXPECT_EQ(login(u"admin"_s, u"root"_s).outcome, LoginAttempt::Outcome::LoggedIn);
}

// No operator can be called ADMIN: the name would pass for the administrator.
TEST_F(PasswordUpdateOnAccountSet, NameAdminRefusedForOperators)
{
    addOperator(u"0001"_s, u"王丽"_s, "old", u"SERVER=T"_s);
    // The refusal must ignore letter case and surrounding blanks. Inserting and renaming are both
    // tried, as either could bring the name in.
    for (const char* name : {"ADMIN", "admin", " Admin "}) {
        const QString value = services::FixQuote(QString::fromUtf8(name));
        // The statement goes straight to the connection, so the refusal has to come from the
        // account set and not from a check in an editor.
        EXPECT_TRUE(connection
                        .execute(db::Sql::asWritten(
                            u"Insert into MMEmployee (FNo,FName,工作) Values ('0002','%1','系统操作员')"_s.arg(value),
                            db::Sql::Written::TestPlant{}))
                        .isError())
            << name;
        EXPECT_TRUE(connection
                        .execute(db::Sql::asWritten(u"Update MMEmployee SET FName='%1' WHERE FNo='0001'"_s.arg(value),
                                                    db::Sql::Written::TestPlant{}))
                        .isError())
            << name;
    }
    long long changed = 0;
    // The counterpart to the refusals: ADMINS merely begins with the reserved name and is
    // accepted. One changed row also shows that 0001 is there for the renames above to act on.
    ASSERT_FALSE(connection.execute(u"Update MMEmployee SET FName='ADMINS' WHERE FNo='0001'", &changed).isError());
    EXPECT_EQ(changed, 1);
}

} // namespace
} // namespace wy::startup
