/*
 * Registers the four householder window classes under their class names, so that the window
 * registry can create them by name; this has to run before one is asked for.
 */
#include "householders/householder_windows.h"

#include "householders/dlg_wy.h"
#include "householders/frm_house_holder.h"
#include "householders/frm_house_holder_in.h"
#include "householders/frm_load_in.h"
#include "platform/ui/window_registry.h"

namespace wy::householders {

void registerHouseholderWindows()
{
    ui::registerWindowClass<dlgWY>(QStringLiteral("dlgWY"));
    ui::registerWindowClass<FrmHouseHolderIn>(QStringLiteral("FrmHouseHolderIn"));
    ui::registerWindowClass<FrmHouseHolder>(QStringLiteral("FrmHouseHolder"));
    ui::registerWindowClass<FrmLoadIn>(QStringLiteral("FrmLoadIn"));
}

} // namespace wy::householders
