#include "platform/print/windows/cups_print_system.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <iterator>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

constexpr int ConnectMilliseconds = 5000;

// The queue's address at the scheduler. A queue's instance ("name/instance")
// is a set of options on the queue itself; a class answers where a printer
// does.
QByteArray queueUri(const QString& queue)
{
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.constData());
    return uri;
}

// The Get-Printer-Attributes request for the queue's state.
ipp_t* attributesRequest(const QString& queue)
{
    static const char* const wanted[] = {"printer-state", "printer-state-message", "printer-state-reasons",
                                         "printer-is-accepting-jobs"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri(queue).constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    return request;
}

// The Get-Jobs request for the queue's jobs not yet done: whether the
// scheduler put one back because the queue's backend failed, and what was
// said of it then.
ipp_t* waitingJobsRequest(const QString& queue)
{
    static const char* const wanted[] = {"job-state-reasons", "job-printer-state-message"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    return request;
}

struct FailedJob {
    bool found = false;
    QString message; // the backend's words as the job failed, where it said any
};

// A job whose backend failed under the queue's error policy "stop-printer"
// waits with the reason "printer-stopped"; the jobs of a queue a person
// paused wait without it, even the one that was printing.
FailedJob failedJobOf(http_t* scheduler, const QString& queue)
{
    ipp_t* answer = cupsDoRequest(scheduler, waitingJobsRequest(queue), "/");
    FailedJob failed;
    QString message;
    bool stopped = false;
    const auto endOfJob = [&] {
        if (stopped && !failed.found)
            failed = {true, message};
        message.clear();
        stopped = false;
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer); attribute; attribute = ippNextAttribute(answer)) {
        const char* name = ippGetName(attribute);
        if (!name) {
            endOfJob();
            continue;
        }
        if (qstrcmp(name, "job-printer-state-message") == 0)
            message = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        if (qstrcmp(name, "job-state-reasons") == 0)
            for (int i = 0; i < ippGetCount(attribute); ++i)
                stopped = stopped || qstrcmp(ippGetString(attribute, i, nullptr), "printer-stopped") == 0;
    }
    endOfJob();
    ippDelete(answer);
    return failed;
}

// A stopped queue was stopped by an error when it gives a reason besides
// "paused" (a backend's "media-jam-error", "offline-report" …) or when a job
// failed on it (a backend that only failed leaves "paused" alone); else a
// person paused it. The reason is the system's message whenever it has one (a
// person's own, given with the pause, or CUPS's "Paused"), else the failed
// job's, else those reasons' keywords.
QueueState stateOf(http_t* scheduler, const QString& queue, ipp_t* answer)
{
    QueueState state;
    state.reason =
        QString::fromUtf8(ippGetString(ippFindAttribute(answer, "printer-state-message", IPP_TAG_ZERO), 0, nullptr));
    ipp_attribute_t* accepting = ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !ippGetBoolean(accepting, 0)) {
        state.kind = QueueState::Kind::Refusing;
        return state;
    }
    ipp_attribute_t* printerState = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
    if (!printerState || ippGetInteger(printerState, 0) != IPP_PSTATE_STOPPED)
        return state;
    QStringList others;
    ipp_attribute_t* reasons = ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; i < ippGetCount(reasons); ++i) {
        const QString reason = QString::fromUtf8(ippGetString(reasons, i, nullptr));
        if (reason != u"paused"_s && reason != u"none"_s)
            others << reason;
    }
    if (!others.isEmpty()) {
        state.kind = QueueState::Kind::Stopped;
        if (state.reason.isEmpty())
            state.reason = others.join(u", "_s);
        return state;
    }
    if (const FailedJob failed = failedJobOf(scheduler, queue); failed.found) {
        state.kind = QueueState::Kind::Stopped;
        if (state.reason.isEmpty())
            state.reason = failed.message;
        return state;
    }
    state.kind = QueueState::Kind::Paused;
    return state;
}

// A printer the scheduler has no queue for may be one it found on the
// network, whose queue it makes when a job comes: ready, as far as is known.
QueueState discoveredOrMissing(http_t* scheduler, const QString& queue)
{
    const QString missing = QString::fromUtf8(cupsLastErrorString());
    cups_dest_t* dest = cupsGetNamedDest(scheduler, queue.section(u'/', 0, 0).toUtf8().constData(), nullptr);
    if (!dest)
        return {QueueState::Kind::Missing, missing};
    cupsFreeDests(1, dest);
    return {};
}

} // namespace

QStringList CupsPrintSystem::queues()
{
    return QPrinterInfo::availablePrinterNames();
}

QString CupsPrintSystem::defaultQueue()
{
    return QPrinterInfo::defaultPrinterName();
}

QueueState CupsPrintSystem::queueState(const QString& queue)
{
    http_t* scheduler =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMilliseconds, nullptr);
    if (!scheduler)
        return {QueueState::Kind::Unreachable, {}};
    ipp_t* answer = cupsDoRequest(scheduler, attributesRequest(queue), "/");
    QueueState state;
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        state = discoveredOrMissing(scheduler, queue);
    else if (!answer || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        state = {QueueState::Kind::Unreachable, QString::fromUtf8(cupsLastErrorString())};
    else
        state = stateOf(scheduler, queue, answer);
    ippDelete(answer);
    httpClose(scheduler);
    return state;
}

bool CupsPrintSystem::pointAt(QPrinter& printer, const QString& queue)
{
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(queue);
    return printer.isValid();
}

QString CupsPrintSystem::endJob(QPainter& painter, const QString& queue)
{
    // Qt hands the job to CUPS as the painting ends and drops CUPS's answer, which stays this thread's
    // last error: the request just before sets it to success, so that what is left after is the job's.
    const QueueState before = queueState(queue);
    if (!painter.end())
        return u"打印作业没有完成。"_s;
    if (before.kind == QueueState::Kind::Unreachable)
        return u"打印系统没有应答。"_s;
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString::fromUtf8(cupsLastErrorString());
    return {};
}

void CupsPrintSystem::abandonJob(QPainter& painter, const QString& queue)
{
    // Qt cannot drop a job it paints for CUPS (QPrinter::abort does nothing there): it hands the job over
    // as the painting ends. For that moment this thread's CUPS (libcups keeps its scheduler per thread)
    // is pointed at a socket that is not there, so the hand-over fails before any job is made.
    (void)queue;
    const QByteArray scheduler = cupsServer();
    const QTemporaryDir nowhere;
    cupsSetServer(QFile::encodeName(QDir(nowhere.path()).filePath(u"none.sock"_s)).constData());
    painter.end();
    cupsSetServer(scheduler.constData());
}

QPageSize CupsPrintSystem::defaultPaper(const QString& queue)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    return info.isNull() ? QPageSize() : info.defaultPageSize();
}

} // namespace wy::print
