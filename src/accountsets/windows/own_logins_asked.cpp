/*
 * Asks for the passwords that a move to own logins needs and shows the one-time passwords that
 * come out of it.
 */
#include "accountsets/windows/own_logins_asked.h"

#include "platform/ui/dialogs.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

QString passwordTwice(const QString& prompt, const QString& caption)
{
    for (;;) {
        const QString typed = ui::passwordBox(prompt, caption);
        // An empty first entry returns at once, with no second box. A second entry that differs,
        // an empty one included, brings the message and starts both over.
        if (typed.isEmpty() || ui::passwordBox(u"请再输入一次："_s, caption) == typed)
            return typed;
        ui::msgBox(u"两次输入的密码不一致！"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical, caption);
    }
}

QString askLobbyPassword(const QString& caption)
{
    return passwordTwice(lobbyPasswordPrompt(true), caption);
}

QString askAdministratorPassword(const QString& caption)
{
    return passwordTwice(administratorPasswordPrompt(true), caption);
}

void showGiven(const std::vector<GivenLogin>& given, const QString& caption, const QString& setName)
{
    if (given.empty())
        return;
    // Without a set name the text begins directly with the logins.
    const QString lines =
        (setName.isEmpty() ? QString() : u"帐套“%1”："_s.arg(setName)) + handOverText(given, true, u"\r\n"_s);
    ui::msgBox(lines, ui::MsgButtons::OK, ui::MsgIcon::Information, caption);
}

} // namespace wy::accountsets
