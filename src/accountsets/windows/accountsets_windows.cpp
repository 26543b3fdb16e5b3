/*
 * Binds window classes to text names in the window registry, in one call that has to run before a
 * window is opened by its name.
 */
#include "accountsets/windows/accountsets_windows.h"

#include "accountsets/windows/dlg_ais_begin.h"
#include "accountsets/windows/dlg_ais_info.h"
#include "accountsets/windows/dlg_ais_init.h"
#include "accountsets/windows/dlg_end_period.h"
#include "accountsets/windows/dlg_server_logins.h"
#include "accountsets/windows/frm_audit_trail.h"
#include "platform/ui/window_registry.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

void registerAccountSetWindows()
{
    // The name is a literal of its own: a renamed class keeps its old name here until the string
    // is changed too.
    ui::registerWindowClass<dlgAisBegin>(u"dlgAisBegin"_s);
    ui::registerWindowClass<dlgEndPeriod>(u"dlgEndPeriod"_s);
    ui::registerWindowClass<dlgAisInit>(u"dlgAisInit"_s);
    ui::registerWindowClass<dlgAisInfo>(u"dlgAisInfo"_s);
    ui::registerWindowClass<dlgServerLogins>(u"dlgServerLogins"_s);
    ui::registerWindowClass<FrmAuditTrail>(u"FrmAuditTrail"_s);
}

} // namespace wy::accountsets
