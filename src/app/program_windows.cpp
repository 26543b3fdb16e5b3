/*
 * Calls each module's registration function in turn, from startup and the main window to reports.
 * Nothing is returned or checked here. A module whose call is absent from this list has no windows
 * registered through it, so a new module needs its own line.
 */
#include "app/program_windows.h"

#include "accountsets/windows/accountsets_windows.h"
#include "accountsets/windows/calc_all_fees.h"
#include "accountsets/windows/dlg_db_man.h"
#include "basedata/windows/basedata_windows.h"
#include "feeentry/windows/feeentry_windows.h"
#include "householders/windows/householder_windows.h"
#include "mainwindow/mainwindow_windows.h"
#include "payments/windows/payments_windows.h"
#include "reports/windows/reports_windows.h"
#include "startup/windows/main_module.h"

namespace wy::app {

void registerProgramWindows()
{
    wy::startup::registerStartupWindows();
    wy::mainwindow::registerMainWindowWindows();
    wy::accountsets::registerCalcAllFees();
    wy::accountsets::registerDbToolWindow();
    wy::accountsets::registerAccountSetWindows();
    wy::basedata::registerBaseDataWindows();
    wy::householders::registerHouseholderWindows();
    wy::feeentry::registerFeeEntryWindows();
    wy::payments::registerPaymentWindows();
    wy::reports::registerReportWindows();
}

} // namespace wy::app
