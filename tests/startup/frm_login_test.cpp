/*
 * Drives the login dialog against a real account-set file holding three prepared operators and the
 * template's ADMIN. LoginPara is the channel to the caller: slot 1 brings in a title, is emptied
 * by loading, and ends as OK, CANCEL or ERROR; after a login further slots describe the operator.
 * The tests either fill the boxes and press the button, or type and walk with Enter, which also
 * runs the checks made on leaving a box.
 */
#include "startup/windows/frm_login.h"

#include "account_set_window_fixture.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/twips.h"
#include "services/program_info.h"
#include "session/operator_password.h"
#include "session/session.h"
#include "support/written_test_plant.h"
#include "widgets/control_properties.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

class LoginDialog : public testing::AccountSetWindowTest {
protected:
    void SetUp() override
    {
        AccountSetWindowTest::SetUp();
        // The three operators cover the outcomes: 0001 may log in, 0002 has a password but lacks
        // the SERVER right, and 0003 has no usable password yet.
        addOperator(u"0001"_s, u"王丽"_s, "Pw1234", u"SERVER=T"_s);
        addOperator(u"0002"_s, u"陈明"_s, "abc", u"XTSZ=T"_s);
        // Brought over from older books: waits for ADMIN to set a password.
        execute(db::Sql::asWritten(
            u"Insert into MMEmployee (FNo,FName,工作,登录密码,权限) Values ('0003','孙燕','系统操作员','"_s
                + session::passwordToBeSetMark() + u"','ALL=T')"_s,
            db::Sql::Written::TestPlant{}));
        // Goes in before load, which takes it as the title for some of the refusals and then
        // clears the slot.
        wy::session::argArray(u"LoginPara")[1] = u"后台登录"_s;
    }

    // Loads and shows the dialog as the opener would, without waiting for it.
    void open()
    {
        window.load();
        // A failed load leaves ERROR in slot 1; the dialog must not be shown after that.
        ASSERT_NE(wy::session::argArray(u"LoginPara").value(1), u"ERROR"_s);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    }
    void confirmWith(const QString& number, const QString& password)
    {
        window.txtField(0)->setText(number);
        window.txtField(1)->setText(password);
        // Clears the changed marks, so the boxes count as unedited and the message a test sees is
        // the button's own, not one from leaving a box.
        widgets::setDataChanged(window.txtField(0), false);
        widgets::setDataChanged(window.txtField(1), false);
        window.cmd(0)->click();
    }

    // Built together with the fixture, before SetUp has made the account set, so whatever depends
    // on the set has to wait for open().
    frmLogin window;
};

TEST_F(LoginDialog, LayoutOfTheBackOfficeLogin)
{
    open();
    EXPECT_EQ(window.windowTitle(), u"系统登录"_s);
    EXPECT_FALSE(window.txtField(2)->isVisible());
    EXPECT_FALSE(window.lab(2)->isVisible());
    // Positions are given in twips, 1440 to the inch, and converted with the window's own scale so
    // the test holds on any display. At 96 dots per inch 15 twips make a pixel, so a box of 1200
    // by 300 is 80 by 20.
    const ui::TwipsScale scale = ui::TwipsScale::of(&window);
    EXPECT_EQ(window.txtField(0)->geometry(), scale.toPixels(QRect(2580, 295, 1200, 300)));
    EXPECT_EQ(window.txtField(1)->geometry(), scale.toPixels(QRect(2580, 815, 1200, 300)));
    EXPECT_EQ(window.lab(1)->y(), scale.toPixels(890));
    EXPECT_EQ(widgets::MaxLength(window.txtField(0)), 10);
    EXPECT_EQ(widgets::MaxLength(window.txtField(1)), 12);
    EXPECT_EQ(window.txtField(1)->echoMode(), QLineEdit::Password);
    // Opening clears all eight slots, so a caller can't mistake values from an earlier login for
    // new ones.
    for (int slot = 1; slot <= 8; ++slot)
        EXPECT_EQ(wy::session::argArray(u"LoginPara").value(slot), QString()) << slot;
}

TEST_F(LoginDialog, TheEmptyPasswordHintShowsOnlyWhileADMINHasNone)
{
    open();
    EXPECT_TRUE(window.labHelp()->isVisible()); // the template's ADMIN has none
    EXPECT_EQ(window.labHelp()->text(), u"【Admin】为系统管理员，初始密码为 空"_s);
    window.close();
    // As a set made of older books has it: ADMIN's password set during the copy.
    execute(db::Sql::asWritten(u"UPDATE DBUser SET FUserPassword='"_s + session::hashPassword(u"Adm1n"_s)
                                   + u"' WHERE FUserName='ADMIN'"_s,
                               db::Sql::Written::TestPlant{}));
    // A second dialog is needed because the first one was loaded while ADMIN still had no
    // password.
    frmLogin copied;
    copied.load();
    copied.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&copied, 60000));
    EXPECT_FALSE(copied.labHelp()->isVisible());
}

TEST_F(LoginDialog, WrongPasswordKeepsTheDialogOpenThenTheRightOneLogsIn)
{
    open();
    // Three failures in a row must not lock or close the dialog. The attempt differs from the real
    // password only in the case of its first letter.
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialogs.answerMessage(ui::vbOK);
        confirmWith(u"0001"_s, u"pw1234"_s);
        EXPECT_EQ(lastMessage().text, u"密码错误，再试一次！"_s);
        EXPECT_EQ(lastMessage().title, u"登录"_s);
        EXPECT_TRUE(window.isVisible());
        // The slot stays empty after a wrong password: the login is still undecided, neither OK
        // nor ERROR.
        EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), QString());
    }
    confirmWith(u"0001"_s, u"Pw1234"_s);
    EXPECT_FALSE(window.isVisible());
    // After success the slots hold the result, name, rights, number and kind, in that order from 1
    // to 5. Slot 8 holds the Argon2id hash, not the text that was typed.
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), u"OK"_s);
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(2), u"王丽"_s);
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(3), u"SERVER=T"_s);
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(4), u"0001"_s);
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(5), u"B"_s);
    EXPECT_TRUE(wy::session::argArray(u"LoginPara").value(8).startsWith(u"$argon2id$"));
}

TEST_F(LoginDialog, AdministratorPathGivesKindA)
{
    open();
    // ADMIN is recognised in any mix of case shown here and reported in capitals; its kind is A,
    // while the operators added by the fixture get B.
    confirmWith(u"Admin"_s, QString());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), u"OK"_s);
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(2), u"ADMIN"_s);
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(5), u"A"_s);
}

TEST_F(LoginDialog, RefusalsAndTheirTitles)
{
    open();
    struct Case {
        QString number;
        QString password;
        QString text;
        QString title;
    } cases[] = {
        {u"0009"_s, QString(), u"不是合法的操作员。\r\n"_s, u"后台登录"_s},
        {u"0002"_s, u"abc"_s, u"您无“系统登陆”权限！\r\n"_s, u"后台登录"_s},
        {u"0003"_s, QString(), u"该操作员的密码待设置：请系统管理员（ADMIN）登录后在“操作员管理”中为其设置密码。"_s,
         u"登录"_s},
    };
    // One dialog goes through all the cases, so each refusal must also leave it ready for the next
    // attempt.
    for (const Case& c : cases) {
        dialogs.answerMessage(ui::vbOK);
        confirmWith(c.number, c.password);
        EXPECT_EQ(lastMessage().text, c.text);
        EXPECT_EQ(lastMessage().title, c.title);
        EXPECT_EQ(lastMessage().icon, ui::MsgIcon::Critical);
        EXPECT_TRUE(window.isVisible());
    }
}

TEST_F(LoginDialog, UnknownNumberIsEmptiedOnLeavingTheBox)
{
    open();
    window.txtField(0)->setFocus();
    QTest::keyClicks(window.txtField(0), u"0009"_s);
    dialogs.answerMessage(ui::vbOK);
    // Return tries to leave the box, and that is when the number is looked up. The unknown number
    // is wiped and the focus stays, so the user can't go on to the password with it.
    QTest::keyClick(window.txtField(0), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(lastMessage().text, u"指定操作员不存在！"_s);
    EXPECT_EQ(lastMessage().title, u"密码检验"_s);
    EXPECT_EQ(window.txtField(0)->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(0));

    // Blanks around the number are removed before the lookup, and the lower-case admin passes as
    // known although it keeps its spelling in the box.
    QTest::keyClicks(window.txtField(0), u" admin "_s);
    QTest::keyClick(window.txtField(0), Qt::Key_Return);
    EXPECT_EQ(window.txtField(0)->text(), u"admin"_s);
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(1));
    QTest::keyClick(window.txtField(1), Qt::Key_Return); // past the hidden amount box
    EXPECT_EQ(QApplication::focusWidget(), window.cmd(0));
}

// Enter walks the boxes to 确定 and then presses it; on 取消 it cancels.
TEST_F(LoginDialog, EnterOnTheFocusedButtonPressesIt)
{
    open();
    QTest::keyClicks(window.txtField(0), u"0001"_s);
    QTest::keyClick(window.txtField(0), Qt::Key_Return);
    QTest::keyClicks(window.txtField(1), u"Pw1234"_s);
    QTest::keyClick(window.txtField(1), Qt::Key_Return);
    // QTest sends a key to the widget it is given, focused or not, so the focus has to be checked
    // separately before the key press means anything.
    ASSERT_EQ(QApplication::focusWidget(), window.cmd(0));
    QTest::keyClick(window.cmd(0), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), u"OK"_s);
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(2), u"王丽"_s);
}

TEST_F(LoginDialog, EnterOnCancelCancels)
{
    open();
    window.cmd(1)->setFocus();
    // The keypad's Enter is a different key code from Return in Qt, so it gets a check of its own.
    QTest::keyClick(window.cmd(1), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), u"CANCEL"_s);
}

TEST_F(LoginDialog, EscapeCancels)
{
    open();
    QTest::keyClick(window.txtField(0), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), u"CANCEL"_s);
}

TEST_F(LoginDialog, MissingAccountSetFileGivesError)
{
    // Changed after SetUp made the real set, so only the name looked up is wrong. The fixture's
    // own window stays unloaded.
    wy::session::current().aisFile = u"missing.ZQ"_s;
    dialogs.answerMessage(ui::vbOK);
    EXPECT_FALSE(ui::openWindow(new frmLogin, ui::ShowAs::Modal));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), u"ERROR"_s);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // Only the start and the end are compared, since the text between them depends on the
    // temporary folder.
    EXPECT_TRUE(lastMessage().text.startsWith(u"打开帐套数据库失败。\r\n\r\n错误原因：找不到数据库文件："_s))
        << lastMessage().text.toStdString();
    EXPECT_TRUE(lastMessage().text.endsWith(u"\r\n"));
    EXPECT_EQ(lastMessage().title, wy::services::AppTitle());
}

} // namespace
} // namespace wy::startup
