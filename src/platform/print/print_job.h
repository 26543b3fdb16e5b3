#pragma once
// The printer, paper and orientation of one print job, and the job's output.
// The choice lives in the job only: the system's and CUPS's default printer
// and the stored options of every printer stay as they are. Beside the CUPS
// printers one pseudo-printer writes PDF files, so that a machine without a
// printer can still print.
#include "platform/print/page_model.h"
#include "platform/print/page_sink.h"
#include "platform/print/print_error.h"
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace wy::print {

class PdfDraft;

using namespace Qt::StringLiterals;

inline const QString PdfPrinterName = u"PDF 文件"_s;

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

// Points a printer at the job's printer, paper and orientation. Fails, with
// the reason, for an unknown printer, a paper the printer refuses, or a PDF
// job without a file. A PDF job writes pdfDraft instead of its file when one
// is given.
PrintError setUpPrinter(QPrinter& printer, const JobSetup& job, const QString& pdfDraft = {});

// Paints pages onto the job's printer as they come, as one job: of each copy,
// only the pages numbered from first to last (from 1).
class PrinterSink : public PageSink {
public:
    PrinterSink(const JobSetup& job, int first = 1, int last = 999999);
    ~PrinterSink() override;
    PrinterSink(const PrinterSink&) = delete;
    PrinterSink& operator=(const PrinterSink&) = delete;

    // Sets up the printer and starts the job.
    PrintError open();
    // The next page taken is page 1 of the next copy.
    void startCopy() { number_ = 0; }
    PrintError take(Page&& page) override;
    // Ends the job. A PDF is written as a draft beside the target (pdf_draft.h)
    // and takes the target's name only here, once whole: a job that is not
    // closed is abandoned and its draft removed, so a refused or failed print
    // leaves the file that was there as it was.
    PrintError close();

private:
    struct Device;
    const JobSetup job_;
    const int first_;
    const int last_;
    int number_ = 0;
    bool printed_ = false;
    std::unique_ptr<Device> device_;
    std::unique_ptr<PdfDraft> pdfDraft_; // what a PDF job writes
};

// Prints the pages numbered from first to last (from 1, clamped to the pages
// there are) as one job, the job's copies one after the other.
PrintError printPages(const PageModel& model, const JobSetup& job, int first = 1, int last = 999999);

} // namespace wy::print
