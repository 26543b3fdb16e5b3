/*
 * Links each dialog class to the string that opens it; dlgSet::resetChargeTo passes "dlgSet_Dlg"
 * to openWindowByName, so the spellings must agree.
 */
#include "basedata/windows/basedata_windows.h"

#include "basedata/windows/dlg_set.h"
#include "basedata/windows/dlg_set_dlg.h"
#include "platform/ui/window_registry.h"

using namespace Qt::StringLiterals;

namespace wy::basedata {

void registerBaseDataWindows()
{
    wy::ui::registerWindowClass<dlgSet>(u"dlgSet"_s);
    wy::ui::registerWindowClass<dlgSet_Dlg>(u"dlgSet_Dlg"_s);
}

} // namespace wy::basedata
