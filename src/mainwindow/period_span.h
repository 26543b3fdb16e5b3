#pragma once
// Period codes: year × 100 + period number.
#include "platform/text/value.h"
#include <QString>

namespace wy::mainwindow {

// The number in the last two characters of a period code's text (200705 → 5).
int periodNumberOf(const wy::text::Value& periodCode);

// "期间:2007年05期" for FCurrYear 2007 and FCurrPeriod 200705.
QString periodPanelText(const wy::text::Value& currYear, const wy::text::Value& currPeriod);

} // namespace wy::mainwindow
