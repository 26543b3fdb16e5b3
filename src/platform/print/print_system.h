#pragma once
// The print system the jobs go to (CUPS), behind one seam so that tests put a
// system of their own in place: its queues, the state a queue is in, a
// printer pointed at a queue, and whether the queue took the job. The system
// may change under a running program (a queue removed, refusing, paused, the
// scheduler stopped), so each job asks it anew.
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

namespace wy::print {

struct QueueState {
    enum class Kind {
        Ready,
        Paused,      // takes jobs, which wait until a person resumes it
        Stopped,     // takes jobs, which wait: an error stopped it (reason: the system's message)
        Refusing,    // takes no job (reason: why, where its administrator said)
        Missing,     // no such queue
        Unreachable, // the print system does not answer
    };
    Kind kind = Kind::Ready;
    QString reason; // the system's own words, where it gave any
};

class PrintSystem {
public:
    virtual ~PrintSystem() = default;
    // The queues in the system's order, and its default one (empty when none).
    virtual QStringList queues() = 0;
    virtual QString defaultQueue() = 0;
    virtual QueueState queueState(const QString& queue) = 0;
    // Points the printer at the queue; false when it cannot print there.
    virtual bool pointAt(QPrinter& printer, const QString& queue) = 0;
    // Ends the painting of a job pointed at the queue, which hands the job to
    // it. Empty when the queue took the job, else why not.
    virtual QString endJob(QPainter& painter, const QString& queue) = 0;
};

// The system in use: CUPS, unless a ScopedPrintSystem put another in place.
PrintSystem& printSystem();

class ScopedPrintSystem {
public:
    explicit ScopedPrintSystem(PrintSystem& replacement);
    ~ScopedPrintSystem();
    ScopedPrintSystem(const ScopedPrintSystem&) = delete;
    ScopedPrintSystem& operator=(const ScopedPrintSystem&) = delete;

private:
    PrintSystem* previous_;
};

} // namespace wy::print
