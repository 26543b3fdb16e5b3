#pragma once
// The record editor takes the operator's time: the list must not be read
// again under it, or a command would write a row the grid no longer shows.
// Stops a timer for a scope and starts it again when it ran before.
#include <QTimer>

namespace wy::basedata {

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

} // namespace wy::basedata
