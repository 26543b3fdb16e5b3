#pragma once
// The report windows, registered by name for the openers of other folders.
namespace wy::reports {

void registerReportWindows();

} // namespace wy::reports
