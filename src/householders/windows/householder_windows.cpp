/*
 * Enters four window classes in the window registry, each under a fixed string. A window is found
 * by that string, so changing one here means changing it wherever the window is opened.
 */
#include "householders/windows/householder_windows.h"

#include "householders/windows/dlg_wy.h"
#include "householders/windows/frm_house_holder.h"
#include "householders/windows/frm_house_holder_in.h"
#include "householders/windows/frm_load_in.h"
#include "platform/ui/window_registry.h"

using namespace Qt::StringLiterals;

namespace wy::householders {

void registerHouseholderWindows()
{
    ui::registerWindowClass<dlgWY>(u"dlgWY"_s);
    ui::registerWindowClass<FrmHouseHolderIn>(u"FrmHouseHolderIn"_s);
    ui::registerWindowClass<FrmHouseHolder>(u"FrmHouseHolder"_s);
    ui::registerWindowClass<FrmLoadIn>(u"FrmLoadIn"_s);
}

} // namespace wy::householders
