#pragma once
// The printer, paper and orientation of one print job, and the job's output.
// The choice lives in the job only: the system's and CUPS's default printer
// and the stored options of every printer stay as they are. Beside the CUPS
// printers one pseudo-printer writes PDF files, so that a machine without a
// printer can still print.
#include "platform/print/page_model.h"
#include "platform/print/print_error.h"
#include <QString>
#include <QStringList>

class QPrinter;

namespace wy::print {

inline const QString PdfPrinterName = QStringLiteral("PDF 文件");

// The installed CUPS printers in the system's order, then the PDF pseudo-printer.
QStringList printerNames();
// The system's default printer; the PDF pseudo-printer when CUPS has none.
QString defaultPrinterName();

enum class Orientation { Portrait = 1, Landscape = 2 };

struct JobSetup {
    QString printer;           // a name of printerNames()
    double paperWidthMM = 210; // the sheet as it is fed, before orientation
    double paperHeightMM = 297;
    Orientation orientation = Orientation::Portrait;
    QString pdfFile; // where the PDF pseudo-printer writes
    QString documentName;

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

// Points a printer at the job's printer, paper and orientation. Fails, with
// the reason, for an unknown printer, a paper the printer refuses, or a PDF
// job without a file.
PrintError setUpPrinter(QPrinter& printer, const JobSetup& job);

// Prints the pages numbered from first to last (from 1, clamped to the pages
// there are) as one job.
PrintError printPages(const PageModel& model, const JobSetup& job, int first = 1, int last = 999999);

} // namespace wy::print
