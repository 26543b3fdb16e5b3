#pragma once
// Opening a report window as a document window of the main window, on the
// arguments its opener wrote into RepPara.
namespace wy::mainwindow {

inline constexpr char16_t ReportWindowName[] = u"FrmReport";

// A window whose load failed (it reads "ERROR") is released unshown.
void openReportWindow();

} // namespace wy::mainwindow
