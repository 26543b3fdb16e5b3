#pragma once
// Registers the account-set windows under the names the dispatcher opens:
// "dlgAisBegin", "dlgEndPeriod", "dlgAisInit" and "dlgAisInfo".
namespace wy::accountsets {

void registerAccountSetWindows();

} // namespace wy::accountsets
