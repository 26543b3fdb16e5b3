#include "startup/frm_pass_word.h"

#include "account_set_fixture.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/session.h"
#include "startup/operator_login.h"
#include "startup/password_check.h"
#include "widgets/control_properties.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace wy::startup {
namespace {

class PasswordDialog : public testing::AccountSetWindowTest {
protected:
    void SetUp() override
    {
        AccountSetWindowTest::SetUp();
        addOperator(QStringLiteral("0001"), QStringLiteral("王丽"), "old", QStringLiteral("SERVER=T"));
        wy::session::current().op.name = QStringLiteral("王丽");
        wy::session::current().op.kind = QStringLiteral("B");
        wy::session::current().op.no = QStringLiteral("0001");
        OperatorLogin login(connection);
        ASSERT_FALSE(login.loadOperators().isError());
        wy::session::current().op.password =
            login.confirm(QStringLiteral("0001"), QStringLiteral("old")).loggedIn.storedPassword;
        wy::session::argArray(u"PassWordPara")[1] = QStringLiteral("修改操作员密码");
        wy::session::argArray(u"PassWordPara")[2] = QStringLiteral("[王丽]帐户登录密码修改：");
        window.load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void confirmWith(const char* old, const char* fresh, const char* again)
    {
        window.txtField(1)->setText(QString::fromUtf8(old));
        window.txtField(2)->setText(QString::fromUtf8(fresh));
        window.txtField(3)->setText(QString::fromUtf8(again));
        dialogs.answerMessage(ui::vbOK);
        window.cmdOK()->click();
    }
    LoginAttempt::Outcome loginWith(const char* password)
    {
        OperatorLogin login(connection);
        EXPECT_FALSE(login.loadOperators().isError());
        return login.confirm(QStringLiteral("0001"), QString::fromUtf8(password)).outcome;
    }

    frmPassWord window;
};

TEST_F(PasswordDialog, Layout)
{
    EXPECT_EQ(window.labBT()->text(), QStringLiteral("[王丽]帐户登录密码修改："));
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(1));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(widgets::MaxLength(window.txtField(i)), 12) << i; // as many as the login takes
        EXPECT_EQ(window.txtField(i)->echoMode(), QLineEdit::Password);
    }
}

TEST_F(PasswordDialog, RefusalsLeaveThePasswordAlone)
{
    const QString before = wy::session::current().op.password;
    confirmWith("OLD", "new", "new"); // letter case counts
    EXPECT_EQ(lastMessage().text, QStringLiteral("输入原密码错误！\r"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("修改密码"));
    EXPECT_EQ(lastMessage().icon, ui::MsgIcon::Critical);
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(1));

    confirmWith("old", "new", "NEW");
    EXPECT_EQ(lastMessage().text, QStringLiteral("新输入密码与新确认密码核对错误！\r"));
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(2));

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(wy::session::current().op.password, before);
    EXPECT_EQ(loginWith("old"), LoginAttempt::Outcome::LoggedIn);
}

TEST_F(PasswordDialog, ChangeIsStoredAndExpectedNextTime)
{
    confirmWith("old", "新密码12", "新密码12");
    EXPECT_EQ(lastMessage().text, QStringLiteral("密码更新成功！"));
    EXPECT_EQ(lastMessage().icon, ui::MsgIcon::Information);
    EXPECT_EQ(wy::session::argArray(u"PassWordPara").value(1), QStringLiteral("OK"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(passwordMatches(QStringLiteral("新密码12"), wy::session::current().op.password));
    EXPECT_EQ(loginWith("新密码12"), LoginAttempt::Outcome::LoggedIn);
    EXPECT_EQ(loginWith("old"), LoginAttempt::Outcome::WrongPassword);

    frmPassWord second; // a second change in the same run expects the new password
    second.load();
    second.txtField(1)->setText(QStringLiteral("新密码12"));
    dialogs.answerMessage(ui::vbOK);
    second.cmdOK()->click();
    EXPECT_EQ(lastMessage().text, QStringLiteral("密码更新成功！"));
    EXPECT_EQ(loginWith(""), LoginAttempt::Outcome::LoggedIn); // both new boxes empty: the mark
}

TEST_F(PasswordDialog, OperatorRemovedMeanwhileIsNotReportedAsSuccess)
{
    execute(QStringLiteral("DELETE FROM MMEmployee WHERE FNO='0001'"));
    const QString before = wy::session::current().op.password;
    confirmWith("old", "new", "new");
    EXPECT_NE(lastMessage().text, QStringLiteral("密码更新成功！"));
    EXPECT_EQ(lastMessage().icon, ui::MsgIcon::Critical);
    EXPECT_EQ(wy::session::current().op.password, before);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PasswordDialog, EnterTrimsAndMovesOn)
{
    QTest::keyClicks(window.txtField(1), QStringLiteral(" old "));
    QTest::keyClick(window.txtField(1), Qt::Key_Return);
    EXPECT_EQ(window.txtField(1)->text(), QStringLiteral("old"));
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(2));
    QTest::keyClicks(window.txtField(2), QStringLiteral("   "));
    QTest::keyClick(window.txtField(2), Qt::Key_Return);
    EXPECT_EQ(window.txtField(2)->text(), QString()); // blanks only become empty
    QTest::keyClick(window.txtField(3), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.cmdOK());
}

TEST_F(PasswordDialog, EnterOnTheFocusedButtonConfirms)
{
    for (int box = 1; box <= 3; ++box) {
        QTest::keyClicks(window.txtField(box), QString::fromLatin1(box == 1 ? "old" : "new"));
        QTest::keyClick(window.txtField(box), Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), window.cmdOK());
    dialogs.answerMessage(ui::vbOK);
    QTest::keyClick(window.cmdOK(), Qt::Key_Return);
    EXPECT_EQ(lastMessage().text, QStringLiteral("密码更新成功！"));
    EXPECT_EQ(loginWith("new"), LoginAttempt::Outcome::LoggedIn);
}

TEST_F(PasswordDialog, TakesTwelveBytes)
{
    window.txtField(1)->setFocus();
    QTest::keyClicks(window.txtField(1), QStringLiteral("1234567890123"));
    EXPECT_EQ(window.txtField(1)->text(), QStringLiteral("123456789012"));
}

TEST_F(PasswordDialog, EscapeCancels)
{
    QTest::keyClick(window.txtField(1), Qt::Key_Escape);
    EXPECT_EQ(wy::session::argArray(u"PassWordPara").value(1), QStringLiteral("CANCEL"));
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace wy::startup
