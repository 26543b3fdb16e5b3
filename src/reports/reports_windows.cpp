#include "reports/reports_windows.h"

#include "platform/ui/window_registry.h"
#include "reports/dlg_ct_sql.h"
#include "reports/frm_report.h"

namespace wy::reports {

void registerReportWindows()
{
    ui::registerWindowClass<FrmReport>(QStringLiteral("FrmReport"));
    // The list print window: the report window's logic on its own variant, opened modally.
    ui::registerWindow(QStringLiteral("FrmReportClone"), [] {
        auto* window = new FrmReport(ListPrintVariant);
        return ui::CreatedWindow{window, window};
    });
    ui::registerWindowClass<dlgCtSQL>(QStringLiteral("dlgCtSQL"));
}

} // namespace wy::reports
