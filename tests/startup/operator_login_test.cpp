/*
 * Logs operators and the administrator in against the fixture's account set and checks the
 * outcome, the values handed back and the state of the administrator's row. Operators come from
 * MMEmployee and are added in the set-up with differing password forms and rights, while the
 * administrator has its row in DBUser. Each attempt builds a new OperatorLogin, loads the
 * operators and then confirms one number and password, so a test can change rows by SQL first and
 * see the effect in its next attempt.
 */
#include "startup/operator_login.h"

#include "account_set_fixture.h"
#include "platform/db/recordset.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

using Outcome = LoginAttempt::Outcome;

class OperatorLoginOnAccountSet : public testing::AccountSetFile {
protected:
    void SetUp() override
    {
        AccountSetFile::SetUp();
        // The rights texts are chosen against the SERVER right a login needs: 0001 has it
        // outright, 0002 has it through ALL, and 0003 has only the lower-case form.
        addOperator(u"0001"_s, u"王丽"_s, "Pw1234", u"SERVER=T,XTSZ=T"_s);
        addOperator(u"0002"_s, u"陈明"_s, "", u"XTSZ=T,ALL=T"_s);
        addOperator(u"0003"_s, u"李强"_s, "secret", u"XTSZ=T,SERVER=t"_s);
        // A null pointer leaves the password Null, whereas the empty text given for 0002 stores
        // the empty-password mark. The cases below expect different outcomes for the two.
        addOperator(u"0004"_s, u"赵敏"_s, nullptr, u"ALL=T"_s);
        // The quote in both number and name would end an SQL literal early if it reached a
        // statement unescaped.
        addOperator(u"O'5"_s, u"O'Neil"_s, "x", u"SERVER=T"_s);
        // Brought over from older books: no password until the administrator sets one.
        execute(db::Sql::asWritten(
            u"Insert into MMEmployee (FNo,FName,工作,登录密码,权限) Values ('0006','孙燕','系统操作员','"_s
                + session::passwordToBeSetMark() + u"','ALL=T')"_s,
            db::Sql::Written::TestPlant{}));
    }

    // Loading has to come before confirming. A failed load is recorded but does not stop the
    // attempt, so the caller still receives a result to examine.
    LoginAttempt attempt(const QString& number, const QString& password)
    {
        OperatorLogin login(connection);
        const db::DbError loaded = login.loadOperators();
        EXPECT_FALSE(loaded.isError()) << loaded.description.toStdString();
        return login.confirm(number, password);
    }

    // Gives one column of the ADMIN row as text. With no such row the answer is the text "<no
    // row>", which lets a test prove the deletion before it looks for the new row.
    QString administratorColumn(const char* column)
    {
        db::Recordset row;
        EXPECT_FALSE(row.open(u"SELECT * FROM DBUser WHERE FUserName='ADMIN'", connection).isError());
        return row.eof() ? u"<no row>"_s : row.value(QString::fromUtf8(column)).toText();
    }
};

TEST_F(OperatorLoginOnAccountSet, Attempts)
{
    // In the number 0'5 the first character is the digit zero, while the stored operator's number
    // begins with the letter O, so it must stay unknown.
    struct Case {
        QString number;
        const char* password;
        Outcome outcome;
        const char* name; // of the operator logged in
    } cases[] = {
        {u"admin"_s, "", Outcome::LoggedIn, "ADMIN"}, // the template's administrator has no password
        {u"Admin"_s, "", Outcome::LoggedIn, "ADMIN"},
        {u"ADMIN"_s, "x", Outcome::WrongPassword, ""},
        {u"0001"_s, "Pw1234", Outcome::LoggedIn, "王丽"},
        {u"0001"_s, "pw1234", Outcome::WrongPassword, ""}, // letter case counts
        {u"0001"_s, "", Outcome::WrongPassword, ""},
        {u"0002"_s, "", Outcome::LoggedIn, "陈明"}, // the empty-password mark; ALL grants SERVER
        {u"0002"_s, "x", Outcome::WrongPassword, ""},
        {u"0003"_s, "secret", Outcome::NoLoginRight, ""}, // "t" is no grant
        {u"0004"_s, "", Outcome::WrongPassword, ""},      // a Null password matches nothing
        {u"9999"_s, "Pw1234", Outcome::UnknownOperator, ""},
        {QString(), "", Outcome::UnknownOperator, ""},
        {u"O'5"_s, "x", Outcome::LoggedIn, "O'Neil"},
        {u"0'5"_s, "x", Outcome::UnknownOperator, ""},
        {u"0006"_s, "", Outcome::PasswordToBeSet, ""},
        {u"0006"_s, "$password-to-be-set$", Outcome::PasswordToBeSet, ""},
    };
    // For example, 0003 with "secret" passes the password check, but its rights hold SERVER=t, so
    // the outcome is NoLoginRight and the name stays empty.
    for (const Case& c : cases) {
        const LoginAttempt result = attempt(c.number, QString::fromUtf8(c.password));
        EXPECT_EQ(result.outcome, c.outcome) << c.number.toStdString() << " / " << c.password << " "
                                             << result.stepText.toStdString() << result.error.description.toStdString();
        // Refused attempts expect an empty name, so a failure must not hand back whom the number
        // belongs to.
        EXPECT_EQ(result.loggedIn.name, QString::fromUtf8(c.name)) << c.number.toStdString();
    }
}

TEST_F(OperatorLoginOnAccountSet, ValuesHandedBack)
{
    // The administrator is recognised by the entered word and has no operator number, so the
    // number handed back is empty.
    const LoginAttempt admin = attempt(u"admin"_s, QString());
    EXPECT_EQ(admin.loggedIn.rights, u"ALL=T"_s);
    EXPECT_EQ(admin.loggedIn.number, QString());
    EXPECT_EQ(admin.loggedIn.storedPassword, session::emptyPasswordMark());

    const LoginAttempt wang = attempt(u"0001"_s, u"Pw1234"_s);
    EXPECT_EQ(wang.loggedIn.rights, u"SERVER=T,XTSZ=T"_s);
    EXPECT_EQ(wang.loggedIn.number, u"0001"_s);
    // Only the prefix is compared, because the parameters, salt and digest follow it in the
    // encoded text.
    EXPECT_TRUE(wang.loggedIn.storedPassword.startsWith(u"$argon2id$"));
}

TEST_F(OperatorLoginOnAccountSet, MissingAdministratorIsRecreated)
{
    execute(u"DELETE FROM DBUser");
    // Without this check, a row that survived the deletion would let the login succeed and pass
    // for a recreated one.
    ASSERT_EQ(administratorColumn("FUserName"), u"<no row>"_s);

    const LoginAttempt result = attempt(u"admin"_s, QString());
    ASSERT_EQ(result.outcome, Outcome::LoggedIn)
        << result.stepText.toStdString() << result.error.description.toStdString();
    EXPECT_EQ(result.loggedIn.name, u"ADMIN"_s);
    EXPECT_EQ(result.loggedIn.rights, u"ALL=T"_s);
    EXPECT_EQ(administratorColumn("FUserPassword"), session::emptyPasswordMark());
    EXPECT_EQ(administratorColumn("FUserLevel"), u"A"_s);
    EXPECT_EQ(administratorColumn("FAttrib"), u"1"_s);
    EXPECT_EQ(administratorColumn("FPOWER"), u"ALL=T"_s);
}

TEST_F(OperatorLoginOnAccountSet, AdministratorWithAPassword)
{
    // The rights are cut to XTSZ=T along with the new password, leaving neither ALL nor SERVER. An
    // operator with such rights would be refused.
    execute(db::Sql::asWritten(u"UPDATE DBUser SET FUserPassword='"_s + session::hashPassword(u"Root!"_s)
                                   + u"', FPOWER='XTSZ=T' WHERE FUserName='ADMIN'"_s,
                               db::Sql::Written::TestPlant{}));
    EXPECT_EQ(attempt(u"admin"_s, QString()).outcome, Outcome::WrongPassword);
    const LoginAttempt result = attempt(u"admin"_s, u"Root!"_s);
    EXPECT_EQ(result.outcome, Outcome::LoggedIn); // no SERVER right needed
    EXPECT_EQ(result.loggedIn.rights, u"XTSZ=T"_s);
}

TEST_F(OperatorLoginOnAccountSet, TheHintOfAnEmptyPasswordHoldsOnlyWhileADMINHasNone)
{
    // Each change is SQL applied to a freshly written ADMIN row, and the flag is the answer
    // expected afterwards. An empty change tests the row as written.
    const struct {
        const char* name;
        QString change;
        bool withoutPassword;
    } cases[] = {
        {"the template's", QString(), true},
        {"a row lost, which comes back without one", u"DELETE FROM DBUser"_s, true},
        {"a password set", u"UPDATE DBUser SET FUserPassword='"_s + session::hashPassword(u"Root!"_s) + u"'"_s, false},
        {"brought over, waiting for one",
         u"UPDATE DBUser SET FUserPassword='"_s + session::passwordToBeSetMark() + u"'"_s, false},
        {"an empty text, which matches nothing", u"UPDATE DBUser SET FUserPassword=''"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is rebuilt for every case, since otherwise the password set in one case would
        // still be there in the next.
        execute(u"DELETE FROM DBUser");
        execute(db::Sql::asWritten(
            u"INSERT INTO DBUser (FUserName,FUserPassword,FUserLevel,FAttrib,FPOWER) VALUES ('ADMIN','"_s
                + session::emptyPasswordMark() + u"','A',1,'ALL=T')"_s,
            db::Sql::Written::TestPlant{}));
        if (!c.change.isEmpty())
            execute(db::Sql::asWritten(c.change, db::Sql::Written::TestPlant{}));
        OperatorLogin login(connection);
        // Starting from the opposite of the expected answer makes a call that never sets the flag
        // fail the comparison.
        bool withoutPassword = !c.withoutPassword;
        ASSERT_FALSE(login.readAdministratorWithoutPassword(withoutPassword).isError());
        EXPECT_EQ(withoutPassword, c.withoutPassword);
    }
}

TEST_F(OperatorLoginOnAccountSet, NumberCheckOnLeavingTheBox)
{
    OperatorLogin login(connection);
    ASSERT_FALSE(login.loadOperators().isError());
    // An empty box is accepted, so the user can leave it without entering a number. Other entries
    // must match exactly: "0001" passes, but "0001 " with a trailing blank does not.
    for (const char* accepted : {"", "admin", "ADMIN", "0001", "O'5"})
        EXPECT_TRUE(login.acceptsNumber(QString::fromUtf8(accepted))) << accepted;
    for (const char* refused : {"9999", "0001 ", "'"})
        EXPECT_FALSE(login.acceptsNumber(QString::fromUtf8(refused))) << refused;
}

TEST_F(OperatorLoginOnAccountSet, AdministratorTableMissing)
{
    // Loading the operators must still succeed without this table, as attempt() expects, so the
    // failure has to come from the confirming step.
    execute(u"DROP TABLE DBUser");
    const LoginAttempt result = attempt(u"admin"_s, QString());
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.stepText, u"打开系统超级管理员表失败！"_s);
    EXPECT_TRUE(result.error.isError());
}

} // namespace
} // namespace wy::startup
