#include "startup/operator_login.h"

#include "account_set_fixture.h"
#include "platform/db/recordset.h"

namespace wy::startup {
namespace {

using Outcome = LoginAttempt::Outcome;

class OperatorLoginOnAccountSet : public testing::AccountSetFile {
protected:
    void SetUp() override
    {
        AccountSetFile::SetUp();
        addOperator(QStringLiteral("0001"), QStringLiteral("王丽"), "Pw1234", QStringLiteral("SERVER=T,XTSZ=T"));
        addOperator(QStringLiteral("0002"), QStringLiteral("陈明"), "", QStringLiteral("XTSZ=T,ALL=T"));
        addOperator(QStringLiteral("0003"), QStringLiteral("李强"), "secret", QStringLiteral("XTSZ=T,SERVER=t"));
        addOperator(QStringLiteral("0004"), QStringLiteral("赵敏"), nullptr, QStringLiteral("ALL=T"));
        addOperator(QStringLiteral("O'5"), QStringLiteral("O'Neil"), "x", QStringLiteral("SERVER=T"));
    }

    LoginAttempt attempt(const QString& number, const QString& password)
    {
        OperatorLogin login(connection);
        const db::DbError loaded = login.loadOperators();
        EXPECT_FALSE(loaded.isError()) << loaded.description.toStdString();
        return login.confirm(number, password);
    }

    QString administratorColumn(const char* column)
    {
        db::Recordset row;
        EXPECT_FALSE(row.open(QStringLiteral("SELECT * FROM DBUser WHERE FUserName='ADMIN'"), connection).isError());
        return row.eof() ? QStringLiteral("<no row>") : row.value(QString::fromUtf8(column)).toText();
    }
};

TEST_F(OperatorLoginOnAccountSet, Attempts)
{
    struct Case {
        QString number;
        const char* password;
        Outcome outcome;
        const char* name; // of the operator logged in
    } cases[] = {
        {QStringLiteral("admin"), "", Outcome::LoggedIn, "ADMIN"}, // the template's administrator has no password
        {QStringLiteral("Admin"), "", Outcome::LoggedIn, "ADMIN"},
        {QStringLiteral("ADMIN"), "x", Outcome::WrongPassword, ""},
        {QStringLiteral("0001"), "Pw1234", Outcome::LoggedIn, "王丽"},
        {QStringLiteral("0001"), "pw1234", Outcome::WrongPassword, ""}, // letter case counts
        {QStringLiteral("0001"), "", Outcome::WrongPassword, ""},
        {QStringLiteral("0002"), "", Outcome::LoggedIn, "陈明"}, // the empty-password mark; ALL grants SERVER
        {QStringLiteral("0002"), "x", Outcome::WrongPassword, ""},
        {QStringLiteral("0003"), "secret", Outcome::NoLoginRight, ""}, // "t" is no grant
        {QStringLiteral("0004"), "", Outcome::WrongPassword, ""},      // a Null password matches nothing
        {QStringLiteral("9999"), "Pw1234", Outcome::UnknownOperator, ""},
        {QString(), "", Outcome::UnknownOperator, ""},
        {QStringLiteral("O'5"), "x", Outcome::LoggedIn, "O'Neil"},
        {QStringLiteral("0'5"), "x", Outcome::UnknownOperator, ""},
    };
    for (const Case& c : cases) {
        const LoginAttempt result = attempt(c.number, QString::fromUtf8(c.password));
        EXPECT_EQ(result.outcome, c.outcome) << c.number.toStdString() << " / " << c.password << " "
                                             << result.stepText.toStdString() << result.error.description.toStdString();
        EXPECT_EQ(result.loggedIn.name, QString::fromUtf8(c.name)) << c.number.toStdString();
    }
}

TEST_F(OperatorLoginOnAccountSet, ValuesHandedBack)
{
    const LoginAttempt admin = attempt(QStringLiteral("admin"), QString());
    EXPECT_EQ(admin.loggedIn.rights, QStringLiteral("ALL=T"));
    EXPECT_EQ(admin.loggedIn.number, QString());
    EXPECT_EQ(admin.loggedIn.storedPassword, session::emptyPasswordMark());

    const LoginAttempt wang = attempt(QStringLiteral("0001"), QStringLiteral("Pw1234"));
    EXPECT_EQ(wang.loggedIn.rights, QStringLiteral("SERVER=T,XTSZ=T"));
    EXPECT_EQ(wang.loggedIn.number, QStringLiteral("0001"));
    EXPECT_TRUE(wang.loggedIn.storedPassword.startsWith(u"$argon2id$"));
}

TEST_F(OperatorLoginOnAccountSet, MissingAdministratorIsRecreated)
{
    execute(QStringLiteral("DELETE FROM DBUser"));
    ASSERT_EQ(administratorColumn("FUserName"), QStringLiteral("<no row>"));

    const LoginAttempt result = attempt(QStringLiteral("admin"), QString());
    ASSERT_EQ(result.outcome, Outcome::LoggedIn)
        << result.stepText.toStdString() << result.error.description.toStdString();
    EXPECT_EQ(result.loggedIn.name, QStringLiteral("ADMIN"));
    EXPECT_EQ(result.loggedIn.rights, QStringLiteral("ALL=T"));
    EXPECT_EQ(administratorColumn("FUserPassword"), session::emptyPasswordMark());
    EXPECT_EQ(administratorColumn("FUserLevel"), QStringLiteral("A"));
    EXPECT_EQ(administratorColumn("FAttrib"), QStringLiteral("1"));
    EXPECT_EQ(administratorColumn("FPOWER"), QStringLiteral("ALL=T"));
}

TEST_F(OperatorLoginOnAccountSet, AdministratorWithAPassword)
{
    execute(QStringLiteral("UPDATE DBUser SET FUserPassword='") + session::hashPassword(QStringLiteral("Root!"))
            + QStringLiteral("', FPOWER='XTSZ=T' WHERE FUserName='ADMIN'"));
    EXPECT_EQ(attempt(QStringLiteral("admin"), QString()).outcome, Outcome::WrongPassword);
    const LoginAttempt result = attempt(QStringLiteral("admin"), QStringLiteral("Root!"));
    EXPECT_EQ(result.outcome, Outcome::LoggedIn); // no SERVER right needed
    EXPECT_EQ(result.loggedIn.rights, QStringLiteral("XTSZ=T"));
}

TEST_F(OperatorLoginOnAccountSet, NumberCheckOnLeavingTheBox)
{
    OperatorLogin login(connection);
    ASSERT_FALSE(login.loadOperators().isError());
    for (const char* accepted : {"", "admin", "ADMIN", "0001", "O'5"})
        EXPECT_TRUE(login.acceptsNumber(QString::fromUtf8(accepted))) << accepted;
    for (const char* refused : {"9999", "0001 ", "'"})
        EXPECT_FALSE(login.acceptsNumber(QString::fromUtf8(refused))) << refused;
}

TEST_F(OperatorLoginOnAccountSet, AdministratorTableMissing)
{
    execute(QStringLiteral("DROP TABLE DBUser"));
    const LoginAttempt result = attempt(QStringLiteral("admin"), QString());
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.stepText, QStringLiteral("打开系统超级管理员表失败！"));
    EXPECT_TRUE(result.error.isError());
}

} // namespace
} // namespace wy::startup
