#pragma once
// Writes a large account set of the model into a new file: the template, the
// base data and fee items through the statements the program runs (so that
// the fee columns and views are the program's), then householders and every
// period's fee rows in bulk with prepared statements.
#include "large_set_model.h"

#include <QString>

#include <functional>

namespace wy::bench {

// Empty on success, else the failure. An existing file is never touched.
// progress, when set, hears the number of householders written so far.
QString writeLargeSet(const LargeSetModel& model, const QString& path,
                      const std::function<void(int householders)>& progress = {});

} // namespace wy::bench
