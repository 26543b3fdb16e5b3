/*
 * Drives the dialog in which the signed-in operator changes the password, against a real
 * account-set file. The old password, the new one and its repeat go into boxes 1 to 3; a confirmed
 * change must reach both the database and the session, and a refused one neither. PassWordPara
 * brings in the heading and takes back OK or CANCEL. Each test starts with the dialog already
 * loaded and shown, and proves the outcome by logging in again.
 */
#include "startup/windows/frm_pass_word.h"

#include "account_set_window_fixture.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/session.h"
#include "startup/operator_login.h"
#include "startup/password_check.h"
#include "widgets/control_properties.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

class PasswordDialog : public testing::AccountSetWindowTest {
protected:
    void SetUp() override
    {
        AccountSetWindowTest::SetUp();
        addOperator(u"0001"_s, u"王丽"_s, "old", u"SERVER=T"_s);
        // The session is filled as a login would leave it, because the dialog changes the password
        // of whoever is signed in there.
        wy::session::current().op.name = u"王丽"_s;
        wy::session::current().op.kind = u"B"_s;
        wy::session::current().op.no = u"0001"_s;
        OperatorLogin login(connection);
        ASSERT_FALSE(login.loadOperators().isError());
        // Taken from a real login and not hashed anew, so the session starts with what a signed-in
        // operator would have.
        wy::session::current().op.password = login.confirm(u"0001"_s, u"old"_s).loggedIn.storedPassword;
        wy::session::argArray(u"PassWordPara")[1] = u"修改操作员密码"_s;
        wy::session::argArray(u"PassWordPara")[2] = u"[王丽]帐户登录密码修改："_s;
        // Loading comes after the slots are filled, since the heading is taken from slot 2.
        window.load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    }

    void confirmWith(const char* old, const char* fresh, const char* again)
    {
        window.txtField(1)->setText(QString::fromUtf8(old));
        window.txtField(2)->setText(QString::fromUtf8(fresh));
        window.txtField(3)->setText(QString::fromUtf8(again));
        // One answer is queued for each confirmation, because success and refusal both end in a
        // message box.
        dialogs.answerMessage(ui::vbOK);
        window.cmdOK()->click();
    }
    // Makes a new OperatorLogin each time, so the operators are read again and the answer reflects
    // the database, not the session. The check inside is an EXPECT because GoogleTest's ASSERT
    // macros can't be used in a function that returns a value.
    LoginAttempt::Outcome loginWith(const char* password)
    {
        OperatorLogin login(connection);
        EXPECT_FALSE(login.loadOperators().isError());
        return login.confirm(u"0001"_s, QString::fromUtf8(password)).outcome;
    }

    frmPassWord window;
};

TEST_F(PasswordDialog, Layout)
{
    EXPECT_EQ(window.labBT()->text(), u"[王丽]帐户登录密码修改："_s);
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(1));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(widgets::MaxLength(window.txtField(i)), 12) << i; // as many as the login takes
        EXPECT_EQ(window.txtField(i)->echoMode(), QLineEdit::Password);
    }
}

TEST_F(PasswordDialog, RefusalsLeaveThePasswordAlone)
{
    // Kept so that both refusals can be shown to leave the session's password exactly as it was.
    const QString before = wy::session::current().op.password;
    confirmWith("OLD", "new", "new"); // letter case counts
    EXPECT_EQ(lastMessage().text, u"输入原密码错误！\r"_s);
    EXPECT_EQ(lastMessage().title, u"修改密码"_s);
    EXPECT_EQ(lastMessage().icon, ui::MsgIcon::Critical);
    // The focus goes to the box at fault: the old password here, the new one when the two new
    // entries differ.
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(1));

    confirmWith("old", "new", "NEW");
    EXPECT_EQ(lastMessage().text, u"新输入密码与新确认密码核对错误！\r"_s);
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(2));

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(wy::session::current().op.password, before);
    // The session alone proves too little; this shows that the stored password still works as
    // well.
    EXPECT_EQ(loginWith("old"), LoginAttempt::Outcome::LoggedIn);
}

TEST_F(PasswordDialog, ChangeIsStoredAndExpectedNextTime)
{
    // Three Chinese characters and two digits, so text outside ASCII must be hashed and matched
    // the same way in the dialog and at login.
    confirmWith("old", "新密码12", "新密码12");
    EXPECT_EQ(lastMessage().text, u"密码更新成功！"_s);
    EXPECT_EQ(lastMessage().icon, ui::MsgIcon::Information);
    EXPECT_EQ(wy::session::argArray(u"PassWordPara").value(1), u"OK"_s);
    EXPECT_FALSE(window.isVisible());
    // The session is updated with the database. Otherwise a second change in the same run would
    // still ask for the old password.
    EXPECT_TRUE(passwordMatches(u"新密码12"_s, wy::session::current().op.password));
    EXPECT_EQ(loginWith("新密码12"), LoginAttempt::Outcome::LoggedIn);
    EXPECT_EQ(loginWith("old"), LoginAttempt::Outcome::WrongPassword);

    frmPassWord second; // a second change in the same run expects the new password
    second.load();
    second.txtField(1)->setText(u"新密码12"_s);
    dialogs.answerMessage(ui::vbOK);
    second.cmdOK()->click();
    EXPECT_EQ(lastMessage().text, u"密码更新成功！"_s);
    EXPECT_EQ(loginWith(""), LoginAttempt::Outcome::LoggedIn); // both new boxes empty: the mark
}

TEST_F(PasswordDialog, OperatorRemovedMeanwhileIsNotReportedAsSuccess)
{
    // The row goes after the dialog was loaded, so the old password can still be entered correctly
    // but there is nothing left to update.
    execute(u"DELETE FROM MMEmployee WHERE FNO='0001'");
    const QString before = wy::session::current().op.password;
    confirmWith("old", "new", "new");
    // The wording is left open; what matters is that it isn't the success text, that the session
    // keeps the old password and that the dialog stays open.
    EXPECT_NE(lastMessage().text, u"密码更新成功！"_s);
    EXPECT_EQ(lastMessage().icon, ui::MsgIcon::Critical);
    EXPECT_EQ(wy::session::current().op.password, before);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PasswordDialog, EnterTrimsAndMovesOn)
{
    QTest::keyClicks(window.txtField(1), u" old "_s);
    QTest::keyClick(window.txtField(1), Qt::Key_Return);
    EXPECT_EQ(window.txtField(1)->text(), u"old"_s);
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(2));
    QTest::keyClicks(window.txtField(2), u"   "_s);
    QTest::keyClick(window.txtField(2), Qt::Key_Return);
    EXPECT_EQ(window.txtField(2)->text(), QString()); // blanks only become empty
    // An empty box doesn't hold the focus back: a new password may be empty, so Enter moves on to
    // the button.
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
    // Queued only now, because walking through the boxes must bring up no message; the one
    // expected comes from the button.
    dialogs.answerMessage(ui::vbOK);
    QTest::keyClick(window.cmdOK(), Qt::Key_Return);
    EXPECT_EQ(lastMessage().text, u"密码更新成功！"_s);
    EXPECT_EQ(loginWith("new"), LoginAttempt::Outcome::LoggedIn);
}

TEST_F(PasswordDialog, TakesTwelveBytes)
{
    window.txtField(1)->setFocus();
    // Thirteen digits are typed and the last is dropped. Keys are used here because the limit
    // concerns typing.
    QTest::keyClicks(window.txtField(1), u"1234567890123"_s);
    EXPECT_EQ(window.txtField(1)->text(), u"123456789012"_s);
}

TEST_F(PasswordDialog, EscapeCancels)
{
    QTest::keyClick(window.txtField(1), Qt::Key_Escape);
    // Cancelling replaces the title the caller put in slot 1, so the caller can tell it from OK.
    EXPECT_EQ(wy::session::argArray(u"PassWordPara").value(1), u"CANCEL"_s);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace wy::startup
