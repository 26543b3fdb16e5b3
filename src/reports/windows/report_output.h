#pragma once
// A laid-out report sent to the preview or the printer. Rows are read forward
// and pages go out as they are finished; printing keeps one page in memory,
// a preview the pages it shows. Settings choose the printer, paper and
// orientation for this job only, the page range (SCOPE other than "ALL":
// FROM to TO) and the copies.
#include "platform/print/layout_rows.h"
#include "platform/print/print_job.h"
#include "platform/print/report_layout.h"

#include <functional>

class QWidget;

namespace wy::reports {

// Prints the layout over the rows on the job's printer, the range the settings
// give; sent, when given, tells where the job went.
print::PrintError printLaidOut(const print::ReportLayout& layout, print::LayoutRows& rows, const print::JobSetup& job,
                               const QString& settings, print::PrintSent* sent = nullptr);

// One printer's run for a window: lays out with layOut (which may throw),
// then previews ("预览") or prints ("打印") as a job named by the report's
// title ("报表" when it has none); any other mode outputs nothing.
// The status bar shows the work; every failure is shown to the operator:
// a layout that fails as "报表打印失败！" under "报表", a paper narrower than
// the report as "指定纸张小于实际打印尺寸！", any other output failure with
// its reason, both under "报表打印"; a print sent says where it went.
void outputReport(const QString& mode, const QString& title, const std::function<print::ReportLayout()>& layOut,
                  print::LayoutRows& rows, const QString& settings, QWidget* window);

} // namespace wy::reports
