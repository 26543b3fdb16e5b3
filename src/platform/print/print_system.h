#pragma once
// The print system the jobs go to, behind one seam: its queues, the state a
// queue is in, a queue's paper, a printer pointed at a queue, and whether the
// queue took the job. The program puts CUPS's in place
// (platform/print/windows/cups_print_system.h), tests a system of their own.
// The system may change under a running program (a queue removed, refusing,
// paused, the scheduler stopped), so each job asks it anew.
#include <QPageSize>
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
    // The paper the queue's printer description names; none (invalid) for a
    // queue without one.
    virtual QPageSize defaultPaper(const QString& queue)
    {
        (void)queue;
        return {};
    }
    // Points the printer at the queue; false when it cannot print there.
    virtual bool pointAt(QPrinter& printer, const QString& queue) = 0;
    // Ends the painting of a job pointed at the queue, which hands the job to
    // it. Empty when the queue took the job, else why not.
    virtual QString endJob(QPainter& painter, const QString& queue) = 0;
    // Ends the painting of a job pointed at the queue without handing it
    // over: nothing of it reaches the queue (a run cancelled half way). Each
    // system says how, since ending the painting is what hands a job over.
    virtual void abandonJob(QPainter& painter, const QString& queue) = 0;
};

// The system in use: the one a ScopedPrintSystem put in place; without one, a
// system that does not answer (no queue, nothing printed).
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
