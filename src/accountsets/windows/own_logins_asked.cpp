#include "accountsets/windows/own_logins_asked.h"

#include "platform/ui/dialogs.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

QString passwordTwice(const QString& prompt, const QString& caption)
{
    for (;;) {
        const QString typed = ui::passwordBox(prompt, caption);
        if (typed.isEmpty() || ui::passwordBox(u"请再输入一次："_s, caption) == typed)
            return typed;
        ui::msgBox(u"两次输入的密码不一致！"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical, caption);
    }
}

QString askLobbyPassword(const QString& caption)
{
    return passwordTwice(u"请设置“登录名单”登录的密码（各工作站在［连接数据库设置］中用它读取操作员名单，"
                         "只能读操作员号和姓名）："_s,
                         caption);
}

QString askAdministratorPassword(const QString& caption)
{
    return passwordTwice(u"请设置系统管理员（ADMIN）在服务器上的登录密码："_s, caption);
}

void showGiven(const std::vector<GivenLogin>& given, const QString& caption, const QString& setName)
{
    if (given.empty())
        return;
    QString lines = setName.isEmpty() ? QString() : u"帐套“%1”："_s.arg(setName);
    lines += u"请把一次性密码交给各操作员，登录后须立即修改，七天内有效（只显示这一次）：\r\n"_s;
    for (const GivenLogin& login : given)
        lines += u"\r\n%1 %2：%3"_s.arg(login.number, login.name, login.oneTimePassword);
    ui::msgBox(lines, ui::MsgButtons::OK, ui::MsgIcon::Information, caption);
}

} // namespace wy::accountsets
