#pragma once
// The report core builds its statements of the layer's pieces with values.
#include "platform/db/sql_fragment.h"

namespace wy::reports {

using db::SqlFragment;

} // namespace wy::reports
