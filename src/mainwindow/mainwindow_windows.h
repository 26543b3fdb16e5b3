#pragma once
// The windows of the main window's part of the program that others open by
// name: "frmMain" (start-up), "dlgOptions" and "dlgPeriodSelect".
namespace wy::mainwindow {

void registerMainWindowWindows();

} // namespace wy::mainwindow
