/*
 * Turns pages into one print job, on a queue of the print system or in a PDF file. The calls go in
 * the order open, take for each page, close: open sets up the printer and starts the painter, take
 * paints, and close hands the job over or gives the PDF its final name. An active painter marks a
 * job under way, and the destructor abandons a job still in that state. printPages runs this
 * sequence for a finished model.
 */
#include "platform/print/windows/printer_sink.h"

#include "platform/print/page_painter.h"
#include "platform/print/pdf_draft.h"
#include "platform/print/print_system.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace wy::print {

namespace {

QPageSize pageSizeOf(const JobSetup& job)
{
    // The fuzzy match lets a size a fraction of a millimetre off a standard paper count as that
    // paper.
    return QPageSize(QSizeF(job.paperWidthMM, job.paperHeightMM), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

} // namespace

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
        // Asked before pointAt, so that a refusing queue is reported with its own reason and not
        // as merely unavailable.
        if (PrintError refused = queueRefusal(job.printer))
            return refused;
        if (!printSystem().pointAt(printer, job.printer))
            return PrintError::failed(u"打印机“%1”不可用。"_s.arg(job.printer));
    }
    printer.setDocName(job.documentName);
    // Puts the painter's origin at the corner of the paper. It comes before the margins because Qt
    // holds them to the printer's minimum outside full-page mode.
    printer.setFullPage(true);
    if (!printer.setPageSize(pageSizeOf(job)))
        return PrintError::failed(
            u"打印机“%1”不支持 %2 × %3 毫米的纸张。"_s.arg(job.printer).arg(job.paperWidthMM).arg(job.paperHeightMM));
    printer.setPageOrientation(job.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return {};
}

// The painter is declared after the printer so that it is destroyed first, while the device it
// paints on still exists.
struct PrinterSink::Device {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
};

PrinterSink::PrinterSink(const JobSetup& job, int first, int last) : job_(job), first_(std::max(first, 1)), last_(last)
{
}

PrinterSink::~PrinterSink()
{
    if (!device_ || !device_->painter.isActive())
        return;
    if (job_.printer == PdfPrinterName)
        device_->painter.end(); // into the draft, which goes with pdfDraft_
    else
        printSystem().abandonJob(device_->painter, job_.printer);
}

PrintError PrinterSink::open()
{
    device_ = std::make_unique<Device>();
    // Filled before the job starts, so the queue state is the one found before this job was added.
    sent_ = {job_.printer, job_.pdfFile, {}};
    if (job_.printer != PdfPrinterName)
        sent_.queue = printSystem().queueState(job_.printer);
    // A PDF job without a file name skips the draft and gets its error from setUpPrinter.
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
    // Pages outside the range are counted too and succeed unpainted: with a range of 3 to 4, pages
    // 1, 2 and 5 just pass.
    ++number_;
    if (number_ < first_ || number_ > last_)
        return {};
    if (!device_ || !device_->painter.isActive())
        return PrintError::failed(u"打印作业没有开始。"_s);
    // The painter's start already opened the first sheet. printed_ is not reset between copies, so
    // a second copy begins on a new sheet.
    if (printed_ && !device_->printer.newPage())
        return PrintError::failed(u"打印机无法开始新的一页。"_s);
    // There are 1440 twips to an inch, so at 600 dots per inch the scale is about 0.417 dots per
    // twip.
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
    // The painter has to finish the draft before it replaces the target.
    if (!device_->painter.end())
        return PrintError::failed(u"打印作业没有完成。"_s);
    return pdfDraft_ ? pdfDraft_->replaceTarget() : PrintError{};
}

PrintError printPages(const PageModel& model, const JobSetup& job, int first, int last, PrintSent* sent)
{
    first = std::max(first, 1);
    // With 5 pages the default last becomes 5, while a first of 7 returns success without opening
    // a job.
    last = std::min(last, int(model.pages.size()));
    if (first > last)
        return {};
    // No range is passed, since the loop picks the pages and the sink's count runs on over the
    // copies.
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
