#pragma once
// The pop-up menu of the account set's periods: one submenu per year
// ("2005年度") holding its periods ("03期"); the pick is a period code,
// year × 100 + period.
#include "session/period_range.h"

#include <QString>
#include <memory>

class QMenu;

namespace wy::widgets {

// Passed as x or y: show the menu at the mouse cursor itself.
constexpr int AtCursor = -8888;

// Fills an empty menu: a submenu per year from the start year to the current
// one, each holding the periods from the first to the last of that year.
void buildPeriodMenu(QMenu& menu, const session::PeriodRange& range,
                     const session::FeePeriodLookup& highestFeePeriod = {});

// "弹出": builds the menu into the caller's handle when it is empty (from the
// loaded settings' range; later shows reuse it), shows it at (x, y) on the
// screen when atXY is set, otherwise at the mouse cursor moved by (x, y)
// unless one of them is AtCursor, and returns the picked period code, 0 when dismissed.
// "释放": releases the menu. Any other action, or settings without periods,
// give 0.
int PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int x, int y, bool atXY);

} // namespace wy::widgets
