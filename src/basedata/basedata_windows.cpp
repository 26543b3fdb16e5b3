/*
 * Ties two window classes to their names in the window registry; each string repeats its class
 * name exactly.
 */
#include "basedata/basedata_windows.h"

#include "basedata/dlg_set.h"
#include "basedata/dlg_set_dlg.h"
#include "platform/ui/window_registry.h"

namespace wy::basedata {

void registerBaseDataWindows()
{
    wy::ui::registerWindowClass<dlgSet>(QStringLiteral("dlgSet"));
    wy::ui::registerWindowClass<dlgSet_Dlg>(QStringLiteral("dlgSet_Dlg"));
}

} // namespace wy::basedata
