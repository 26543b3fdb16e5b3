#include "platform/print/print_system.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

// Qt lists the queues and prints through CUPS; what Qt does not tell (a queue
// refusing jobs, a job the queue refused) is asked of CUPS itself.
class CupsPrintSystem : public PrintSystem {
public:
    QStringList queues() override { return QPrinterInfo::availablePrinterNames(); }

    QString defaultQueue() override { return QPrinterInfo::defaultPrinterName(); }

    QueueState queueState(const QString& queue) override
    {
        http_t* scheduler = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                         ConnectMilliseconds, nullptr);
        if (!scheduler)
            return {QueueState::Kind::Unreachable, {}};
        // A queue's instance ("name/instance") is a set of options on the queue itself.
        const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
        cups_dest_t* dest = cupsGetNamedDest(scheduler, name.constData(), nullptr);
        httpClose(scheduler);
        if (!dest)
            return {QueueState::Kind::Missing, QString::fromUtf8(cupsLastErrorString())};
        const auto option = [dest](const char* key) {
            return QString::fromUtf8(cupsGetOption(key, dest->num_options, dest->options));
        };
        QueueState state;
        state.reason = option("printer-state-message");
        if (option("printer-is-accepting-jobs") == u"false"_s)
            state.kind = QueueState::Kind::Refusing;
        else if (option("printer-state") == u"5"_s) // stopped
            state.kind = QueueState::Kind::Paused;
        cupsFreeDests(1, dest);
        return state;
    }

    bool pointAt(QPrinter& printer, const QString& queue) override
    {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(queue);
        return printer.isValid();
    }

    QString endJob(QPainter& painter, const QString& queue) override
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

private:
    static constexpr int ConnectMilliseconds = 5000;
};

PrintSystem*& systemInUse()
{
    static CupsPrintSystem cups;
    static PrintSystem* inUse = &cups;
    return inUse;
}

} // namespace

PrintSystem& printSystem()
{
    return *systemInUse();
}

ScopedPrintSystem::ScopedPrintSystem(PrintSystem& replacement) : previous_(systemInUse())
{
    systemInUse() = &replacement;
}

ScopedPrintSystem::~ScopedPrintSystem()
{
    systemInUse() = previous_;
}

} // namespace wy::print
