#include "startup/windows/period_reopen.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/program_hooks.h"
#include "schema/account_set_upgrade.h"
#include "session/period_guard.h"
#include "session/session.h"
#include "session/session_events.h"

#include <QDir>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace wy::startup {

bool offerPeriodReopen(const QString& failure, QWidget* window)
{
    QString reason;
    if (session::isPeriodChanged(failure)) {
        reason = u"本窗口显示的是原会计期间的数据。"_s;
    } else {
        // Another workstation restored an older backup: every statement over
        // the columns it lacks fails until the set is opened again.
        const session::Session& s = session::current();
        if (failure.isEmpty() || s.aisFile.isEmpty() || !schema::lacksAddedColumns(s.aisSource()))
            return false;
        reason = u"帐套数据库已被其他用户更换（如恢复了较早的备份），须重新打开帐套才能继续工作。"_s;
    }
    if (ui::msgBox(reason + u"\r\n是否关闭本窗口，重新打开帐套？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question,
                   u"询问"_s)
        != ui::vbYes)
        return true;
    if (window)
        window->close();
    // After the window's own handler has returned and the window is gone.
    if (QMainWindow* main = ui::mainWindow())
        QTimer::singleShot(0, main, [] { emit session::events().reopenWanted(); });
    return true;
}

bool showWriteFailure(const QString& failure, ui::MsgIcon icon, const QString& title, QWidget* window)
{
    ui::msgBox(failure, ui::MsgButtons::OK, icon, title);
    return offerPeriodReopen(failure, window);
}

} // namespace wy::startup
