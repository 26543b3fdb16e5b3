#include "reports/reports_windows.h"

#include "platform/ui/window_registry.h"
#include "reports/frm_report.h"

namespace wy::reports {

void registerReportWindows()
{
    ui::registerWindowClass<FrmReport>(QStringLiteral("FrmReport"));
}

} // namespace wy::reports
