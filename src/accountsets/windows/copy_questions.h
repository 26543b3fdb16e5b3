#pragma once
// The database tool's backup and restore as the person meets them: each
// question the copy ends with (backup_steps.h) is asked, and the copy runs
// again with the answer; the hourglass shows while it works, and a failure is
// shown in a box.
#include "accountsets/backup_steps.h"

#include <functional>
#include <optional>

namespace wy::accountsets {

// The copy's outcome once done; none when the person declined a question or
// the copy failed (shown in a box titled title).
std::optional<CopyOutcome> runAsking(const std::function<CopyOutcome(const CopyAnswers&)>& copy, const QString& title);

} // namespace wy::accountsets
