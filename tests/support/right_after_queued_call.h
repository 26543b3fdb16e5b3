#pragma once
// Orders a test's events by hand around a queued call another thread posts
// (keys or rows read apart, handed over to the object's thread): the first
// such call after which a condition holds is handled, and the test's own
// step runs right after it, before any event posted since, as a key or a
// paint the operator gave in between would.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>

namespace wy::test {

class RightAfterQueuedCall : public QObject {
public:
    // For the life of this object, in whatever event loop handles the
    // receiver's queued calls (the test's own or the program's).
    RightAfterQueuedCall(QObject& receiver, std::function<bool()> happened, std::function<void()> meanwhile)
        : receiver_(receiver), happened_(std::move(happened)), meanwhile_(std::move(meanwhile))
    {
        receiver_.installEventFilter(this);
    }
    ~RightAfterQueuedCall() override { receiver_.removeEventFilter(this); }
    RightAfterQueuedCall(const RightAfterQueuedCall&) = delete;
    RightAfterQueuedCall& operator=(const RightAfterQueuedCall&) = delete;

    bool ran() const { return ran_; }

    // Handles events until the step has run; whether it did before a
    // deadline that only a hang reaches.
    bool await()
    {
        bool late = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
        deadline.start(std::chrono::minutes(1));
        while (!ran_ && !late)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return ran_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (ran_ || watched != &receiver_ || event->type() != QEvent::MetaCall)
            return false;
        // Handled here, so that the step follows it before anything else.
        watched->event(event);
        if (happened_()) {
            ran_ = true;
            meanwhile_();
        }
        return true;
    }

private:
    QObject& receiver_;
    std::function<bool()> happened_;
    std::function<void()> meanwhile_;
    bool ran_ = false;
};

} // namespace wy::test
