/*
 * Hands findOwnerLogin a callback that asks for the password, then turns its outcome into a source
 * or nothing.
 */
#include "startup/windows/owner_login_asked.h"

#include "platform/ui/dialogs.h"
#include "startup/owner_login.h"

using namespace Qt::StringLiterals;

namespace wy::startup {

std::optional<QString> ownerSource(const QString& source, const QString& caption)
{
    const OwnerLogin owner =
        findOwnerLogin(source, [&caption](const QString& prompt) { return ui::passwordBox(prompt, caption); });
    if (owner.outcome == ServerPassword::Refused)
        ui::msgBox(u"不能以帐套数据库所有者的身份连接服务器！"_s + u"\r\n"_s + owner.failure, ui::MsgButtons::OK,
                   ui::MsgIcon::Critical, caption);
    // A refusal ends here too, after its box, so callers get nothing for both cases.
    if (owner.outcome != ServerPassword::Found)
        return std::nullopt;
    return owner.source;
}

} // namespace wy::startup
