/*
 * Starts a caller's timer at the period found in the session settings, read anew on each start.
 */
#include "widgets/refresh_timer.h"

#include "session/ais_settings_cache.h"

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace wy::widgets {

int refreshInterval()
{
    const double interval = session::GetAisSet(u"FRefreshInterval"_s).asDouble();
    // Capped before the cast because a double beyond int's range has no defined conversion; 0.5
    // truncates to 0, so no refreshing.
    return interval > 0 ? int(std::min<double>(interval, INT_MAX)) : 0;
}

void startRefreshTimer(QTimer& timer)
{
    const int interval = refreshInterval();
    if (interval <= 0)
        return;
    timer.setInterval(interval);
    timer.start();
}

} // namespace wy::widgets
