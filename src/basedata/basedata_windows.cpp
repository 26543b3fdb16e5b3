#include "basedata/basedata_windows.h"

#include "basedata/dlg_set.h"
#include "platform/ui/window_registry.h"

namespace wy::basedata {

void registerBaseDataWindows()
{
    wy::ui::registerWindowClass<DlgSet>(QStringLiteral("dlgSet"));
}

} // namespace wy::basedata
