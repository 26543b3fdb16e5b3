#pragma once
// A print system of the test's own, in place of CUPS while it lives (no
// scheduler runs in the tests): its queues and their states, a scheduler that
// may not answer, a queue that refuses the job it is handed, and the jobs each
// queue took, with their names. A printer pointed at a queue writes a PDF file in a folder of
// its own, so that the job's pages are painted as on a real queue.
#include "platform/print/print_system.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <map>

namespace wy::test {

class FakePrintSystem : public print::PrintSystem {
public:
    FakePrintSystem() : scope_(*this) {}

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
    bool pointAt(QPrinter& printer, const QString& queue) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(spool_.path()).filePath(queue + QStringLiteral(".pdf")));
        return true;
    }
    QString endJob(QPainter& painter, const QString& queue) override
    {
        const QString document = static_cast<QPrinter*>(painter.device())->docName();
        if (!painter.end())
            return QStringLiteral("the painting did not end");
        if (!refusalAtHandOver.isEmpty())
            return refusalAtHandOver;
        ++jobs[queue];
        documents.push_back(document);
        return {};
    }

    QStringList listed;                          // the queues, in order
    QString defaultName;                         // the default queue
    std::map<QString, print::QueueState> states; // a listed queue not here is ready
    bool reachable = true;                       // false: the scheduler does not answer
    QString refusalAtHandOver;                   // what the queue answers a job, when set
    std::map<QString, int> jobs;                 // the jobs each queue took
    QStringList documents;                       // the names of the jobs taken, in order

private:
    QTemporaryDir spool_;
    print::ScopedPrintSystem scope_;
};

} // namespace wy::test
