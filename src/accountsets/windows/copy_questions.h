#pragma once
// The database tool's backup and restore as the person meets them: each
// question the copy ends with (backup_steps.h) is asked, and the copy runs
// again with the answer; it runs apart under a wait with 取消 (wait_apart.h),
// which stops it, and a failure or a stop is shown in a box.
#include "accountsets/backup_steps.h"

#include <functional>
#include <optional>

namespace wy::accountsets {

// The copy's outcome once done; none when the person declined a question, the
// copy failed or it was stopped (told in a box titled title). waitText says
// what the wait is for.
std::optional<CopyOutcome> runAsking(const std::function<CopyOutcome(const CopyAnswers&, const CopyStop&)>& copy,
                                     const QString& title, const QString& waitText);

} // namespace wy::accountsets
