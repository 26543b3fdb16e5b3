#include "startup/frm_login.h"

#include "account_set_fixture.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/twips.h"
#include "services/program_info.h"
#include "session/session.h"
#include "widgets/control_properties.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace wy::startup {
namespace {

class LoginDialog : public testing::AccountSetWindowTest {
protected:
    void SetUp() override
    {
        AccountSetWindowTest::SetUp();
        addOperator(QStringLiteral("0001"), QStringLiteral("王丽"), "Pw1234", QStringLiteral("SERVER=T"));
        addOperator(QStringLiteral("0002"), QStringLiteral("陈明"), "abc", QStringLiteral("XTSZ=T"));
        wy::session::argArray(u"LoginPara")[1] = QStringLiteral("后台登录");
    }

    // Loads and shows the dialog as the opener would, without waiting for it.
    void open()
    {
        window.load();
        ASSERT_NE(wy::session::argArray(u"LoginPara").value(1), QStringLiteral("ERROR"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void confirmWith(const QString& number, const QString& password)
    {
        window.txtField(0)->setText(number);
        window.txtField(1)->setText(password);
        widgets::setDataChanged(window.txtField(0), false);
        widgets::setDataChanged(window.txtField(1), false);
        window.cmd(0)->click();
    }

    frmLogin window;
};

TEST_F(LoginDialog, LayoutOfTheBackOfficeLogin)
{
    open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("系统登录"));
    EXPECT_FALSE(window.txtField(2)->isVisible());
    EXPECT_FALSE(window.lab(2)->isVisible());
    const ui::TwipsScale scale = ui::TwipsScale::of(&window);
    EXPECT_EQ(window.txtField(0)->geometry(), scale.toPixels(QRect(2580, 295, 1200, 300)));
    EXPECT_EQ(window.txtField(1)->geometry(), scale.toPixels(QRect(2580, 815, 1200, 300)));
    EXPECT_EQ(window.lab(1)->y(), scale.toPixels(890));
    EXPECT_EQ(widgets::MaxLength(window.txtField(0)), 10);
    EXPECT_EQ(widgets::MaxLength(window.txtField(1)), 12);
    EXPECT_EQ(window.txtField(1)->echoMode(), QLineEdit::Password);
    for (int slot = 1; slot <= 8; ++slot)
        EXPECT_EQ(wy::session::argArray(u"LoginPara").value(slot), QString()) << slot;
}

TEST_F(LoginDialog, WrongPasswordKeepsTheDialogOpenThenTheRightOneLogsIn)
{
    open();
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialogs.answerMessage(ui::vbOK);
        confirmWith(QStringLiteral("0001"), QStringLiteral("pw1234"));
        EXPECT_EQ(lastMessage().text, QStringLiteral("密码错误，再试一次！"));
        EXPECT_EQ(lastMessage().title, QStringLiteral("登录"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), QString());
    }
    confirmWith(QStringLiteral("0001"), QStringLiteral("Pw1234"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), QStringLiteral("OK"));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(2), QStringLiteral("王丽"));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(3), QStringLiteral("SERVER=T"));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(4), QStringLiteral("0001"));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(5), QStringLiteral("B"));
    EXPECT_TRUE(wy::session::argArray(u"LoginPara").value(8).startsWith(u"$argon2id$"));
}

TEST_F(LoginDialog, AdministratorPathGivesKindA)
{
    open();
    confirmWith(QStringLiteral("Admin"), QString());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), QStringLiteral("OK"));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(2), QStringLiteral("ADMIN"));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(5), QStringLiteral("A"));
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
        {QStringLiteral("0009"), QString(), QStringLiteral("不是合法的操作员。\r\n"), QStringLiteral("后台登录")},
        {QStringLiteral("0002"), QStringLiteral("abc"), QStringLiteral("您无“系统登陆”权限！\r\n"),
         QStringLiteral("后台登录")},
    };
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
    QTest::keyClicks(window.txtField(0), QStringLiteral("0009"));
    dialogs.answerMessage(ui::vbOK);
    QTest::keyClick(window.txtField(0), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(lastMessage().text, QStringLiteral("指定操作员不存在！"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("密码检验"));
    EXPECT_EQ(window.txtField(0)->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(0));

    QTest::keyClicks(window.txtField(0), QStringLiteral(" admin "));
    QTest::keyClick(window.txtField(0), Qt::Key_Return);
    EXPECT_EQ(window.txtField(0)->text(), QStringLiteral("admin"));
    EXPECT_EQ(QApplication::focusWidget(), window.txtField(1));
    QTest::keyClick(window.txtField(1), Qt::Key_Return); // past the hidden amount box
    EXPECT_EQ(QApplication::focusWidget(), window.cmd(0));
}

// Enter walks the boxes to 确定 and then presses it; on 取消 it cancels.
TEST_F(LoginDialog, EnterOnTheFocusedButtonPressesIt)
{
    open();
    QTest::keyClicks(window.txtField(0), QStringLiteral("0001"));
    QTest::keyClick(window.txtField(0), Qt::Key_Return);
    QTest::keyClicks(window.txtField(1), QStringLiteral("Pw1234"));
    QTest::keyClick(window.txtField(1), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), window.cmd(0));
    QTest::keyClick(window.cmd(0), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), QStringLiteral("OK"));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(2), QStringLiteral("王丽"));
}

TEST_F(LoginDialog, EnterOnCancelCancels)
{
    open();
    window.cmd(1)->setFocus();
    QTest::keyClick(window.cmd(1), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), QStringLiteral("CANCEL"));
}

TEST_F(LoginDialog, EscapeCancels)
{
    open();
    QTest::keyClick(window.txtField(0), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), QStringLiteral("CANCEL"));
}

TEST_F(LoginDialog, MissingAccountSetFileGivesError)
{
    wy::session::current().aisFile = QStringLiteral("missing.ZQ");
    dialogs.answerMessage(ui::vbOK);
    EXPECT_FALSE(ui::openWindow(new frmLogin, ui::ShowAs::Modal));
    EXPECT_EQ(wy::session::argArray(u"LoginPara").value(1), QStringLiteral("ERROR"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(
        lastMessage().text.startsWith(QStringLiteral("打开帐套数据库失败。\r\n\r\n错误原因：找不到数据库文件：")))
        << lastMessage().text.toStdString();
    EXPECT_TRUE(lastMessage().text.endsWith(u"\r\n"));
    EXPECT_EQ(lastMessage().title, wy::services::AppTitle());
}

} // namespace
} // namespace wy::startup
