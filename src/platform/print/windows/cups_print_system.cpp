#include "platform/print/windows/cups_print_system.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <iterator>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

constexpr int ConnectMilliseconds = 5000;

// The Get-Printer-Attributes request for the queue's state. A queue's instance
// ("name/instance") is a set of options on the queue itself; a class answers
// where a printer does.
ipp_t* attributesRequest(const QString& queue)
{
    static const char* const wanted[] = {"printer-state", "printer-state-message", "printer-state-reasons",
                                         "printer-is-accepting-jobs"};
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    return request;
}

// A stopped queue was paused by a person when "paused" is its only reason;
// any other (a backend's "media-jam-error", "offline-report" …) tells that
// an error stopped it. The reason is the system's message, else those
// reasons' keywords.
QueueState stateOf(ipp_t* answer)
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
    state.kind = others.isEmpty() ? QueueState::Kind::Paused : QueueState::Kind::Stopped;
    if (state.reason.isEmpty())
        state.reason = others.join(u", "_s);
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
        state = stateOf(answer);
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

QPageSize CupsPrintSystem::defaultPaper(const QString& queue)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    return info.isNull() ? QPageSize() : info.defaultPageSize();
}

} // namespace wy::print
