/*
 * Answers the questions around one print job: which printers there are, whether a queue takes
 * jobs, the starting paper, the page in twips, and the sentence shown once the job is out. Queue
 * questions go to printSystem() on each call, and nothing is cached. printerDefaults and
 * PrintSent::text know the PDF pseudo-printer by comparing with PdfPrinterName and then leave the
 * print system alone. queueRefusal makes no such test, so it is meant for real queue names.
 */
#include "platform/print/print_job.h"

#include "platform/print/print_system.h"

#include <QFileInfo>
#include <QPageSize>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::print {

namespace {

// 1440 twips to the inch over 25.4 mm to the inch, about 56.69 twips per millimetre.
constexpr double TwipsPerMM = 1440 / 25.4;

// The print system's own words, where it gave any, after what they are about.
QString because(const QString& reason)
{
    // An empty reason yields no brackets, so the sentence around it closes without a gap.
    return reason.isEmpty() ? QString() : u"（"_s + reason + u"）"_s;
}

} // namespace

PrintError queueRefusal(const QString& queue)
{
    const QueueState state = printSystem().queueState(queue);
    switch (state.kind) {
    case QueueState::Kind::Ready:
    case QueueState::Kind::Paused:
    case QueueState::Kind::Stopped: return {};
    case QueueState::Kind::Refusing:
        return PrintError::failed(u"打印机“%1”现在拒绝接受打印作业%2。"_s.arg(queue, because(state.reason)));
    case QueueState::Kind::Missing:
        return PrintError::failed(u"打印机“%1”已不在系统中（可能已被删除），请在打印设置中另选打印机。"_s.arg(queue));
    case QueueState::Kind::Unreachable:
        return PrintError::failed(
            u"无法连接打印系统（CUPS 没有运行或没有应答），打印机“%1”现在不能打印。"_s.arg(queue));
    }
    // Reached only by a value outside the enum; without a default label a compiler can warn when a
    // kind is added.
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
        return u"已送到打印机“%1”，但这台打印机已暂停%2：作业在打印队列中等待，打印机恢复后才打印。"_s.arg(
            printer, because(queue.reason));
    if (queue.kind == QueueState::Kind::Stopped)
        return u"已送到打印机“%1”，但这台打印机出错停止了%2：作业在打印队列中等待，排除故障、恢复打印机后才打印。"_s
            .arg(printer, because(queue.reason));
    // Any other recorded state ends here, with its reason left out.
    return u"已送到打印机“%1”。"_s.arg(printer);
}

int JobSetup::pageWidthTwips() const
{
    // The sheet's sides swap for landscape: A4 (210 x 297 mm) gives a width of 11906 twips in
    // portrait, 16838 in landscape.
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
        const QPageSize paper = printSystem().defaultPaper(printer);
        if (paper.isValid())
            size = paper;
    }
    const QSizeF mm = size.size(QPageSize::Millimeter);
    defaults.paperWidthMM = mm.width();
    defaults.paperHeightMM = mm.height();
    // A4 gives 9; a size with no Windows id gives 0 and so becomes 256.
    defaults.paperCode = size.windowsId() > 0 ? size.windowsId() : 256;
    return defaults;
}

} // namespace wy::print
