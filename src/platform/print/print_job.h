#pragma once
// The printer, paper and orientation of one print job, and the job's output.
// The choice lives in the job only: the system's and CUPS's default printer
// and the stored options of every printer stay as they are. Beside the CUPS
// printers one pseudo-printer writes PDF files, so that a machine without a
// printer can still print.
#include "platform/print/page_model.h"
#include "platform/print/page_sink.h"
#include "platform/print/print_error.h"
#include "platform/print/print_system.h"
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace wy::print {

class PdfDraft;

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

// Points a printer at the job's printer, paper and orientation. Fails, with
// the reason, for a printer the print system does not have (any more), does
// not answer for, or that refuses jobs, a paper the printer refuses, or a PDF
// job without a file. A PDF job writes pdfDraft instead of its file when one
// is given.
PrintError setUpPrinter(QPrinter& printer, const JobSetup& job, const QString& pdfDraft = {});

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
    // leaves the file that was there as it was. A job the print system
    // refused as it was handed over fails with the system's reason.
    PrintError close();
    // Where the job went, once closed.
    const PrintSent& sent() const { return sent_; }

private:
    struct Device;
    const JobSetup job_;
    const int first_;
    const int last_;
    int number_ = 0;
    bool printed_ = false;
    std::unique_ptr<Device> device_;
    std::unique_ptr<PdfDraft> pdfDraft_; // what a PDF job writes
    PrintSent sent_;
};

// Prints the pages numbered from first to last (from 1, clamped to the pages
// there are) as one job, the job's copies one after the other; sent, when
// given, tells where the job went (left as it is when there is no page).
PrintError printPages(const PageModel& model, const JobSetup& job, int first = 1, int last = 999999,
                      PrintSent* sent = nullptr);

} // namespace wy::print
