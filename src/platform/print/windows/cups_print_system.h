#pragma once
// The print system of CUPS: Qt lists the queues, names their paper and prints
// through CUPS; what Qt does not tell (a queue refusing jobs or stopped, a job
// the queue refused) is asked of CUPS itself. The program puts it in place
// for its run (print::ScopedPrintSystem).
#include "platform/print/print_system.h"

namespace wy::print {

class CupsPrintSystem : public PrintSystem {
public:
    QStringList queues() override;
    QString defaultQueue() override;
    QueueState queueState(const QString& queue) override;
    QPageSize defaultPaper(const QString& queue) override;
    bool pointAt(QPrinter& printer, const QString& queue) override;
    QString endJob(QPainter& painter, const QString& queue) override;
    void abandonJob(QPainter& painter, const QString& queue) override;
};

} // namespace wy::print
