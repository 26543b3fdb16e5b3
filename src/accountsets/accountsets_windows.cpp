/*
 * Enters the four account-set dialogs in the window registry, each class under its own name as
 * text, so this has to run before one of them is asked for by name.
 */
#include "accountsets/accountsets_windows.h"

#include "accountsets/dlg_ais_begin.h"
#include "accountsets/dlg_ais_info.h"
#include "accountsets/dlg_ais_init.h"
#include "accountsets/dlg_end_period.h"
#include "platform/ui/window_registry.h"

namespace wy::accountsets {

void registerAccountSetWindows()
{
    ui::registerWindowClass<dlgAisBegin>(QStringLiteral("dlgAisBegin"));
    ui::registerWindowClass<dlgEndPeriod>(QStringLiteral("dlgEndPeriod"));
    ui::registerWindowClass<dlgAisInit>(QStringLiteral("dlgAisInit"));
    ui::registerWindowClass<dlgAisInfo>(QStringLiteral("dlgAisInfo"));
}

} // namespace wy::accountsets
