#pragma once
// The list windows read their list again every FRefreshInterval milliseconds
// of the account set's settings. While the operator works in a dialog over
// the list (a record editor, a find box) the list must not be read again
// under it, or a command would write a row the grid no longer shows: a
// TimerPause stops the timer for a scope and starts it again when it ran before.
#include <QTimer>

namespace wy::widgets {

// FRefreshInterval in milliseconds; 0 (no refreshing) when it is not positive.
int refreshInterval();

// Sets the timer to the refresh interval and starts it; without an interval
// it stays stopped.
void startRefreshTimer(QTimer& timer);

class TimerPause {
public:
    explicit TimerPause(QTimer& timer) : timer_(timer), running_(timer.isActive()) { timer_.stop(); }
    ~TimerPause()
    {
        if (running_)
            timer_.start();
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

private:
    QTimer& timer_;
    bool running_;
};

} // namespace wy::widgets
