#pragma once
// The files the program needs in its folder on the first run.
#include "schema/demo_account_set.h"

#include <QString>

namespace wy::schema {

inline constexpr char16_t kPosConfigFile[] = u"POS_CONFIG.ZQ";

// On the first run (no POS_CONFIG.ZQ in folder) creates POS_CONFIG.ZQ naming
// the demo account set, and the demo account set unless a file of its name
// exists, finishing it with finishDemo. Later, while POS_CONFIG.ZQ still names
// the demo set in the program folder, a demo set that was deleted is made
// afresh. Existing files are never touched. Empty on success, else the failure.
QString createFirstRunFiles(const QString& folder, const DemoFinish& finishDemo = {});

} // namespace wy::schema
