#pragma once
// The current period a window was shown, as the guard of its writes: another
// workstation may close the period while the window stands open, and a write
// for the old period after that would land in a closed period (its rows no
// longer carried forward, its bill numbers counted again). Every write that
// depends on the current period begins with this guard and is refused, with
// nothing written, once the set stands at another period.
#include "platform/db/write_steps.h"

namespace wy::session {

// "当前会计期间已被其他用户改变，请重新打开帐套。"
extern const QString PeriodChangedText;

// Finds the settings row only while FCurrPeriod is still shownPeriod.
db::WriteGuard shownPeriodGuard(long long shownPeriod);

// Work on the connection as one write refused by shownPeriodGuard: the
// guard's, the work's, the begin's or the commit's error; nothing stays of a
// failed one.
db::DbError inShownPeriod(db::Connection& connection, long long shownPeriod, const std::function<db::DbError()>& work);

// Whether a write's failure text is the refusal of shownPeriodGuard.
bool isPeriodChanged(const QString& failure);

} // namespace wy::session
