#include "platform/print/windows/cups_print_system.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <iterator>
#include <vector>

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
                                         "printer-state-change-time", "printer-is-accepting-jobs"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri(queue).constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    return request;
}

// The Get-Jobs request for every job of the queue the scheduler keeps, done
// ones too: whether its backend failed on one, and what was said of it then.
ipp_t* jobsRequest(const QString& queue)
{
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message",
                                         "time-at-processing"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    return request;
}

struct FailedJob {
    bool found = false;
    QString message; // the backend's words as the job failed, where it said any
};

// What the scheduler keeps of one job.
struct JobRecord {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    bool stoppedPrinter = false; // put back to wait with the reason "printer-stopped"
    QString message;             // the queue's words as the job last saw them
    int startedAt = 0;           // time-at-processing; 0 for a job never started
};

std::vector<JobRecord> jobRecords(http_t* scheduler, const QString& queue)
{
    ipp_t* answer = cupsDoRequest(scheduler, jobsRequest(queue), "/");
    std::vector<JobRecord> jobs;
    JobRecord job;
    bool any = false;
    const auto endOfJob = [&] {
        if (any)
            jobs.push_back(job);
        job = {};
        any = false;
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer); attribute; attribute = ippNextAttribute(answer)) {
        const char* name = ippGetName(attribute);
        if (!name) {
            endOfJob();
            continue;
        }
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB)
            continue;
        any = true;
        if (qstrcmp(name, "job-state") == 0)
            job.state = ipp_jstate_t(ippGetInteger(attribute, 0));
        else if (qstrcmp(name, "job-printer-state-message") == 0)
            job.message = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        else if (qstrcmp(name, "time-at-processing") == 0 && ippGetValueTag(attribute) == IPP_TAG_INTEGER)
            job.startedAt = ippGetInteger(attribute, 0);
        else if (qstrcmp(name, "job-state-reasons") == 0)
            for (int i = 0; i < ippGetCount(attribute); ++i)
                job.stoppedPrinter =
                    job.stoppedPrinter || qstrcmp(ippGetString(attribute, i, nullptr), "printer-stopped") == 0;
    }
    endOfJob();
    ippDelete(answer);
    return jobs;
}

// The job a stopped queue's backend failed on. A backend that failed under
// the queue's error policy "stop-printer" puts its job back to wait with the
// reason "printer-stopped" (the jobs of a queue a person paused wait without
// it, even the one that was printing). Once that job is cancelled, the record
// of the failure is the last job the queue started, not completed, the queue
// stopped since it started and still bearing the words it bore as that job
// ended: a person's pause puts words of its own there ("Paused", or his
// reason).
FailedJob failedJobOf(http_t* scheduler, const QString& queue, const QString& message, int stoppedAt)
{
    const std::vector<JobRecord> jobs = jobRecords(scheduler, queue);
    const JobRecord* lastStarted = nullptr;
    for (const JobRecord& job : jobs) {
        if (job.stoppedPrinter && job.state <= IPP_JSTATE_STOPPED)
            return {true, job.message};
        if (job.startedAt > 0 && (!lastStarted || job.startedAt >= lastStarted->startedAt))
            lastStarted = &job;
    }
    if (lastStarted && lastStarted->state != IPP_JSTATE_COMPLETED && lastStarted->startedAt <= stoppedAt
        && lastStarted->message == message)
        return {true, lastStarted->message};
    return {};
}

// The scheduler's message where it says more than the state's name: the
// words it puts there itself when a queue is paused or refuses jobs without
// a reason given are no reason.
QString moreThanTheState(const QString& message)
{
    static const QStringList StateNames{u"Paused"_s, u"Rejecting Jobs"_s};
    return StateNames.contains(message.trimmed(), Qt::CaseInsensitive) ? QString() : message;
}

// A stopped queue was stopped by an error when it gives a reason besides
// "paused" (a backend's "media-jam-error", "offline-report" …) or when its
// backend failed on a job (a backend that only failed leaves "paused" alone);
// else a person paused it. The reason is the system's message whenever it
// says more than the state (a person's own words given with the pause, a
// backend's), else the failed job's, else those reasons' keywords.
QueueState stateOf(http_t* scheduler, const QString& queue, ipp_t* answer)
{
    QueueState state;
    const QString message =
        QString::fromUtf8(ippGetString(ippFindAttribute(answer, "printer-state-message", IPP_TAG_ZERO), 0, nullptr));
    state.reason = moreThanTheState(message);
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
    const int stoppedAt = ippGetInteger(ippFindAttribute(answer, "printer-state-change-time", IPP_TAG_INTEGER), 0);
    if (const FailedJob failed = failedJobOf(scheduler, queue, message, stoppedAt); failed.found) {
        state.kind = QueueState::Kind::Stopped;
        if (state.reason.isEmpty())
            state.reason = moreThanTheState(failed.message);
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
