#include "mainwindow/mainwindow_windows.h"

#include "mainwindow/dlg_options.h"
#include "mainwindow/dlg_period_select.h"
#include "mainwindow/frm_main.h"
#include "platform/ui/window_registry.h"

namespace wy::mainwindow {

void registerMainWindowWindows()
{
    wy::ui::registerWindowClass<frmMain>(QStringLiteral("frmMain"));
    wy::ui::registerWindowClass<dlgOptions>(QStringLiteral("dlgOptions"));
    wy::ui::registerWindowClass<dlgPeriodSelect>(QStringLiteral("dlgPeriodSelect"));
}

} // namespace wy::mainwindow
