#pragma once
// A print system of the test's own, in place of CUPS while it lives: the
// queues of FakePrintQueues, a queue that refuses the job it is handed, and
// the jobs each queue took, with their names (those abandoned are counted
// apart). A printer pointed at a queue writes a PDF file in a folder of its
// own, so that the job's pages are painted as on a real queue.
#include "fake_print_queues.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <map>

namespace wy::test {

class FakePrintSystem : public FakePrintQueues {
public:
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

    QString refusalAtHandOver;   // what the queue answers a job, when set
    std::map<QString, int> jobs; // the jobs each queue took
    QStringList documents;       // the names of the jobs taken, in order

private:
    QTemporaryDir spool_;
};

} // namespace wy::test
