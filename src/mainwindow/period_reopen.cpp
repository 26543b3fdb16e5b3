/*
 * Offers to reopen the account set when a failed action turns out to come from a changed
 * accounting period. The failure text decides whether the question is asked at all; showing the
 * failure first and then offering is the combined path.
 */
#include "mainwindow/period_reopen.h"

#include "mainwindow/frm_main.h"
#include "platform/ui/dialogs.h"
#include "session/period_guard.h"
#include "session/session.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace wy::mainwindow {

// True means the failure was a period change, even when the operator answers No; it does not tell
// whether anything was reopened.
bool offerPeriodReopen(const QString& failure, QWidget* window)
{
    if (!session::isPeriodChanged(failure))
        return false;
    if (ui::msgBox(QStringLiteral("本窗口显示的是原会计期间的数据。\r\n是否关闭本窗口，重新打开帐套？"),
                   ui::MsgButtons::YesNo, ui::MsgIcon::Question, QStringLiteral("询问"))
        != ui::vbYes)
        return true;
    if (window)
        window->close();
    // After the window's own handler has returned and the window is gone.
    if (frmMain* main = mainForm())
        QTimer::singleShot(0, main, [main = QPointer<frmMain>(main)] {
            // The pointer clears itself if the main window is destroyed before the timer fires.
            if (main)
                main->OpenAis(session::current().aisName, session::current().aisFile);
        });
    return true;
}

bool showWriteFailure(const QString& failure, ui::MsgIcon icon, const QString& title, QWidget* window)
{
    ui::msgBox(failure, ui::MsgButtons::OK, icon, title);
    return offerPeriodReopen(failure, window);
}

} // namespace wy::mainwindow
