#pragma once
// A list window's grid painted as the program's event loop paints it: what
// changed, into the window's backing store, once the events before it are
// handled (the layouts first). A step timed to the frame the grid paints is
// what the operator waits for; a whole repaint forced on the window
// (QWidget::grab) is work the program never does.
#include "generator/child_measure.h"
#include "widgets/grid_view.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include <utility>

namespace wy::bench {

// The frames a grid paints from its making to its end.
class GridFrames {
public:
    explicit GridFrames(widgets::GridView* grid)
        : counting_(QObject::connect(grid, &widgets::GridView::framePainted, [this] { ++frames_; }))
    {
    }
    ~GridFrames() { QObject::disconnect(counting_); }
    GridFrames(const GridFrames&) = delete;
    GridFrames& operator=(const GridFrames&) = delete;

    int count() const { return frames_; }

    // Lets the event loop run until the grid has painted a frame since this
    // count began (a minute at most); false when none came.
    bool awaitOne() const
    {
        for (QDeadlineTimer limit(60000); frames_ == 0 && !limit.hasExpired();)
            QApplication::processEvents();
        return frames_ > 0;
    }

private:
    int frames_ = 0;
    QMetaObject::Connection counting_;
};

// A key pressed on the grid, then the events it posted, in the order the
// program's event loop handles them (the layouts, then the repaint of what
// changed into the window's backing store).
inline void press(widgets::GridView* grid, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(grid, &event);
    QApplication::sendPostedEvents();
}

// Counts the events the application delivers while it lives.
class DeliveredEvents : public QObject {
public:
    DeliveredEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveredEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    DeliveredEvents(const DeliveredEvents&) = delete;
    DeliveredEvents& operator=(const DeliveredEvents&) = delete;

    long long count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count_;
        return false;
    }

private:
    long long count_ = 0;
};

// Handles the events posted until the grid has painted a frame since frames
// began counting, or none is left. A pass over the events posted leaves
// those posted during it to the next, as the event loop does: a read apart
// taken in then (the count come in during a key) can leave the frame to that
// next pass.
inline void sendPostedEventsUntilPainted(const GridFrames& frames)
{
    for (const DeliveredEvents delivered; frames.count() == 0;) {
        const long long before = delivered.count();
        QApplication::sendPostedEvents();
        if (delivered.count() == before)
            return;
    }
}

// A key pressed, timed (wall and processor seconds) until the grid's frame
// is painted. A step that painted no frame of the grid did not measure what
// the operator sees, and clears painted.
inline std::pair<double, double> pressAndPaint(widgets::GridView* grid, int key, Qt::KeyboardModifiers modifiers,
                                               bool& painted)
{
    const GridFrames frames(grid);
    const Stopwatch step;
    press(grid, key, modifiers);
    sendPostedEventsUntilPainted(frames);
    const std::pair<double, double> times{step.wallSeconds(), step.processorSeconds()};
    painted = painted && frames.count() > 0;
    return times;
}

// The event loop's longest stall while it runs: a timer due every
// millisecond fires only when the loop comes round to it, so the longest gap
// between two of its firings is the longest the interface thread kept the
// operator's keys and clicks waiting.
class EventLoopStalls {
public:
    EventLoopStalls()
    {
        beat_.setTimerType(Qt::PreciseTimer);
        beat_.setInterval(1);
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
            last_ = now;
        });
        beat_.start();
    }
    EventLoopStalls(const EventLoopStalls&) = delete;
    EventLoopStalls& operator=(const EventLoopStalls&) = delete;

    // Runs the event loop until done() holds (a minute at most).
    template <typename Done>
    void runUntil(const Done& done)
    {
        for (QDeadlineTimer limit(60000); !done() && !limit.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    double longestSeconds() const { return longest_; }

private:
    using Clock = std::chrono::steady_clock;
    QTimer beat_;
    Clock::time_point last_ = Clock::now();
    double longest_ = 0;
};

} // namespace wy::bench
