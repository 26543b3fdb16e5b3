#include "mainwindow/mainwindow_windows.h"

#include "mainwindow/dlg_options.h"
#include "mainwindow/dlg_period_select.h"
#include "mainwindow/frm_main.h"
#include "platform/ui/window_registry.h"

namespace wy::mainwindow {

void registerMainWindowWindows()
{
    wy::ui::registerWindowClass<FrmMain>(QStringLiteral("frmMain"));
    wy::ui::registerWindowClass<DlgOptions>(QStringLiteral("dlgOptions"));
    wy::ui::registerWindowClass<DlgPeriodSelect>(QStringLiteral("dlgPeriodSelect"));
}

} // namespace wy::mainwindow
