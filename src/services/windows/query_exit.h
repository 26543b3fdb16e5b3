#pragma once
// The question before the program ends.
namespace wy::services {

// Asks "是否确认退出本系统？"; true when the operator did not answer Yes, so
// that the close is cancelled.
bool QueryExit();

} // namespace wy::services
