/*
 * Registers three window classes in the window registry, each under its own class name as the key,
 * so the strings must match what openers ask for.
 */
#include "mainwindow/mainwindow_windows.h"

#include "mainwindow/dlg_options.h"
#include "mainwindow/dlg_period_select.h"
#include "mainwindow/frm_main.h"
#include "platform/ui/window_registry.h"

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

void registerMainWindowWindows()
{
    wy::ui::registerWindowClass<frmMain>(u"frmMain"_s);
    wy::ui::registerWindowClass<dlgOptions>(u"dlgOptions"_s);
    wy::ui::registerWindowClass<dlgPeriodSelect>(u"dlgPeriodSelect"_s);
}

} // namespace wy::mainwindow
