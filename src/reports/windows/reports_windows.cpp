#include "reports/windows/reports_windows.h"

#include "platform/ui/window_registry.h"
#include "reports/windows/dlg_ct_sql.h"
#include "reports/windows/frm_report.h"

using namespace Qt::StringLiterals;

namespace wy::reports {

void registerReportWindows()
{
    ui::registerWindowClass<FrmReport>(u"FrmReport"_s);
    // The list print window: the report window's logic on its own variant, opened modally.
    ui::registerWindow(u"FrmReportClone"_s, [] {
        auto* window = new FrmReport(ListPrintVariant);
        return ui::CreatedWindow{window, window};
    });
    ui::registerWindowClass<dlgCtSQL>(u"dlgCtSQL"_s);
}

} // namespace wy::reports
