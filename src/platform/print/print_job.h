#pragma once
// The printer, paper and orientation of one print job, and where it went
// (platform/print/windows/printer_sink.h prints it). The choice lives in the job only: the system's and CUPS's default
// printer and the stored options of every printer stay as they are. Beside the CUPS printers one pseudo-printer writes
// PDF files, so that a machine without a printer can still print.
#include "platform/print/print_error.h"
#include "platform/print/print_system.h"
#include <QString>
#include <QStringList>

namespace wy::print {

using namespace Qt::StringLiterals;

inline const QString PdfPrinterName = u"PDF 文件"_s;

// The print system's queues in its order (print_system.h), then the PDF pseudo-printer.
QStringList printerNames();
// The system's default printer; the PDF pseudo-printer when CUPS has none.
QString defaultPrinterName();

// Why a job cannot go to the print system's queue now: none, no such queue
// (any more), the system does not answer, or the queue refuses jobs. None for
// a queue that takes jobs, a paused one too.
PrintError queueRefusal(const QString& queue);

enum class Orientation { Portrait = 1, Landscape = 2 };

struct JobSetup {
    QString printer;           // a name of printerNames()
    double paperWidthMM = 210; // the sheet as it is fed, before orientation
    double paperHeightMM = 297;
    Orientation orientation = Orientation::Portrait;
    QString pdfFile{}; // where the PDF pseudo-printer writes
    QString documentName{};
    int copies = 1; // the pages of the range printed this many times, one copy after the other

    // The page as it is printed on, in twips: turned by the orientation.
    int pageWidthTwips() const;
    int pageHeightTwips() const;
};

// What a printer offers before a job changes anything: its paper (with the
// paper code of the Windows device mode where the size has one, else 256)
// and orientation.
struct PrinterDefaults {
    QString printer;
    int paperCode = 256;
    double paperWidthMM = 210;
    double paperHeightMM = 297;
    Orientation orientation = Orientation::Portrait;
};
PrinterDefaults printerDefaults(const QString& printer);

// Where a job went once it was out: the queue, which may hold it (paused by
// a person, or stopped by an error), or the PDF file written.
struct PrintSent {
    QString printer;
    QString pdfFile;  // of the PDF pseudo-printer, whole
    QueueState queue; // the queue's state as it took the job
    // The queue holds its jobs until it is resumed.
    bool held() const { return queue.kind == QueueState::Kind::Paused || queue.kind == QueueState::Kind::Stopped; }
    // In the operator's words: "已送到打印机“…”。", "已写入 PDF 文件“…”。"
    QString text() const;
};

} // namespace wy::print
