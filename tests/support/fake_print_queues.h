#pragma once
// The queues of a print system of the test's own, in place of CUPS while it
// lives (no scheduler runs in the tests): its queues and their states, a
// scheduler that may not answer, and the jobs left without their end, which
// never reach a queue. No printer can be pointed at them: a test
// that prints takes FakePrintSystem (fake_print_system.h).
#include "platform/print/print_system.h"

#include <QPainter>

#include <map>

namespace wy::test {

class FakePrintQueues : public print::PrintSystem {
public:
    FakePrintQueues() : scope_(*this) {}

    QStringList queues() override { return reachable ? listed : QStringList(); }
    QString defaultQueue() override { return reachable ? defaultName : QString(); }
    print::QueueState queueState(const QString& queue) override
    {
        if (!reachable)
            return {print::QueueState::Kind::Unreachable, {}};
        const auto found = states.find(queue);
        if (found != states.end())
            return found->second;
        return {listed.contains(queue) ? print::QueueState::Kind::Ready : print::QueueState::Kind::Missing, {}};
    }
    bool pointAt(QPrinter&, const QString&) override { return false; }
    QString endJob(QPainter& painter, const QString&) override
    {
        painter.end();
        return QStringLiteral("no printer is pointed at these queues");
    }
    // A job left without its end: counted apart from those handed over.
    void abandonJob(QPainter& painter, const QString& queue) override
    {
        painter.end();
        ++abandoned[queue];
    }

    QStringList listed;                          // the queues, in order
    QString defaultName;                         // the default queue
    std::map<QString, print::QueueState> states; // a listed queue not here is ready
    bool reachable = true;                       // false: the scheduler does not answer
    std::map<QString, int> abandoned;            // the jobs each queue was never handed

private:
    print::ScopedPrintSystem scope_;
};

} // namespace wy::test
