#include "platform/print/print_job.h"

#include "platform/print/page_painter.h"
#include "platform/print/pdf_draft.h"
#include "platform/print/print_system.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::print {

namespace {

constexpr double TwipsPerMM = 1440 / 25.4;

QPageSize pageSizeOf(const JobSetup& job)
{
    return QPageSize(QSizeF(job.paperWidthMM, job.paperHeightMM), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

} // namespace

PrintError queueRefusal(const QString& queue)
{
    const QueueState state = printSystem().queueState(queue);
    const QString because = state.reason.isEmpty() ? QString() : u"（"_s + state.reason + u"）"_s;
    switch (state.kind) {
    case QueueState::Kind::Ready:
    case QueueState::Kind::Paused:
    case QueueState::Kind::Stopped: return {};
    case QueueState::Kind::Refusing:
        return PrintError::failed(u"打印机“%1”现在拒绝接受打印作业%2。"_s.arg(queue, because));
    case QueueState::Kind::Missing:
        return PrintError::failed(u"打印机“%1”已不在系统中（可能已被删除），请在打印设置中另选打印机。"_s.arg(queue));
    case QueueState::Kind::Unreachable:
        return PrintError::failed(
            u"无法连接打印系统（CUPS 没有运行或没有应答），打印机“%1”现在不能打印。"_s.arg(queue));
    }
    return {};
}

QStringList printerNames()
{
    QStringList names = printSystem().queues();
    names << PdfPrinterName;
    return names;
}

QString defaultPrinterName()
{
    const QString name = printSystem().defaultQueue();
    return name.isEmpty() ? PdfPrinterName : name;
}

QString PrintSent::text() const
{
    if (printer == PdfPrinterName)
        return u"已写入 PDF 文件“%1”。"_s.arg(QFileInfo(pdfFile).absoluteFilePath());
    if (queue.kind == QueueState::Kind::Paused)
        return u"已送到打印机“%1”，但这台打印机已暂停：作业在打印队列中等待，打印机恢复后才打印。"_s.arg(printer);
    if (queue.kind == QueueState::Kind::Stopped)
        return u"已送到打印机“%1”，但这台打印机出错停止了（%2）：作业在打印队列中等待，排除故障、恢复打印机后才打印。"_s
            .arg(printer, queue.reason);
    return u"已送到打印机“%1”。"_s.arg(printer);
}

int JobSetup::pageWidthTwips() const
{
    const double mm = orientation == Orientation::Landscape ? paperHeightMM : paperWidthMM;
    return int(std::lround(mm * TwipsPerMM));
}

int JobSetup::pageHeightTwips() const
{
    const double mm = orientation == Orientation::Landscape ? paperWidthMM : paperHeightMM;
    return int(std::lround(mm * TwipsPerMM));
}

PrinterDefaults printerDefaults(const QString& printer)
{
    PrinterDefaults defaults;
    defaults.printer = printer;
    QPageSize size(QPageSize::A4);
    if (printer != PdfPrinterName) {
        // A queue without a printer description (a raw queue) names no paper: A4 stands.
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (!info.isNull() && info.defaultPageSize().isValid())
            size = info.defaultPageSize();
    }
    const QSizeF mm = size.size(QPageSize::Millimeter);
    defaults.paperWidthMM = mm.width();
    defaults.paperHeightMM = mm.height();
    defaults.paperCode = size.windowsId() > 0 ? size.windowsId() : 256;
    return defaults;
}

PrintError setUpPrinter(QPrinter& printer, const JobSetup& job, const QString& pdfDraft)
{
    if (job.paperWidthMM <= 0 || job.paperHeightMM <= 0)
        return PrintError::failed(u"纸张尺寸无效：%1 × %2 毫米。"_s.arg(job.paperWidthMM).arg(job.paperHeightMM));
    if (job.printer == PdfPrinterName) {
        if (job.pdfFile.isEmpty())
            return PrintError::failed(u"没有指定 PDF 文件。"_s);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfDraft.isEmpty() ? job.pdfFile : pdfDraft);
    } else {
        if (PrintError refused = queueRefusal(job.printer))
            return refused;
        if (!printSystem().pointAt(printer, job.printer))
            return PrintError::failed(u"打印机“%1”不可用。"_s.arg(job.printer));
    }
    printer.setDocName(job.documentName);
    printer.setFullPage(true);
    if (!printer.setPageSize(pageSizeOf(job)))
        return PrintError::failed(
            u"打印机“%1”不支持 %2 × %3 毫米的纸张。"_s.arg(job.printer).arg(job.paperWidthMM).arg(job.paperHeightMM));
    printer.setPageOrientation(job.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return {};
}

struct PrinterSink::Device {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
};

PrinterSink::PrinterSink(const JobSetup& job, int first, int last) : job_(job), first_(std::max(first, 1)), last_(last)
{
}

PrinterSink::~PrinterSink()
{
    if (device_ && device_->painter.isActive()) {
        device_->printer.abort();
        device_->painter.end();
    }
}

PrintError PrinterSink::open()
{
    device_ = std::make_unique<Device>();
    sent_ = {job_.printer, job_.pdfFile, {}};
    if (job_.printer != PdfPrinterName)
        sent_.queue = printSystem().queueState(job_.printer);
    if (job_.printer == PdfPrinterName && !job_.pdfFile.isEmpty()) {
        pdfDraft_ = std::make_unique<PdfDraft>(job_.pdfFile);
        if (PrintError error = pdfDraft_->reserve())
            return error;
    }
    if (PrintError error = setUpPrinter(device_->printer, job_, pdfDraft_ ? pdfDraft_->fileName() : QString()))
        return error;
    if (!device_->painter.begin(&device_->printer)) {
        if (job_.printer == PdfPrinterName)
            return PrintError::failed(u"无法写入文件“%1”。"_s.arg(QFileInfo(job_.pdfFile).absoluteFilePath()));
        return PrintError::failed(u"打印机“%1”无法开始打印。"_s.arg(job_.printer));
    }
    return {};
}

PrintError PrinterSink::take(Page&& page)
{
    ++number_;
    if (number_ < first_ || number_ > last_)
        return {};
    if (!device_ || !device_->painter.isActive())
        return PrintError::failed(u"打印作业没有开始。"_s);
    if (printed_ && !device_->printer.newPage())
        return PrintError::failed(u"打印机无法开始新的一页。"_s);
    paintPage(device_->painter, page, device_->printer.resolution() / 1440.0);
    printed_ = true;
    return {};
}

PrintError PrinterSink::close()
{
    if (!device_ || !device_->painter.isActive())
        return PrintError::failed(u"打印作业没有开始。"_s);
    if (job_.printer != PdfPrinterName) {
        const QString refusal = printSystem().endJob(device_->painter, job_.printer);
        if (!refusal.isEmpty())
            return PrintError::failed(
                u"打印系统没有接受送往打印机“%1”的作业，没有打印：%2"_s.arg(job_.printer, refusal));
        return {};
    }
    if (!device_->painter.end())
        return PrintError::failed(u"打印作业没有完成。"_s);
    return pdfDraft_ ? pdfDraft_->replaceTarget() : PrintError{};
}

PrintError printPages(const PageModel& model, const JobSetup& job, int first, int last, PrintSent* sent)
{
    first = std::max(first, 1);
    last = std::min(last, int(model.pages.size()));
    if (first > last)
        return {};
    PrinterSink sink(job);
    if (PrintError error = sink.open())
        return error;
    for (int copy = 0; copy < std::max(job.copies, 1); ++copy)
        for (int page = first; page <= last; ++page)
            if (PrintError error = sink.take(Page(model.pages[page - 1])))
                return error;
    if (PrintError error = sink.close())
        return error;
    if (sent)
        *sent = sink.sent();
    return {};
}

} // namespace wy::print
