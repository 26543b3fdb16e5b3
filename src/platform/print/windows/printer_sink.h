#pragma once
// A print job's output on a printer: the printer pointed at the job's queue
// (or at its PDF file), its pages painted as they come, and the job handed to
// the print system (platform/print/print_job.h holds the job and its queries).
#include "platform/print/page_model.h"
#include "platform/print/page_sink.h"
#include "platform/print/print_job.h"

#include <QString>
#include <memory>

class QPrinter;

namespace wy::print {

class PdfDraft;

// Points a printer at the job's printer, paper and orientation. Fails, with
// the reason, for a printer the print system does not have (any more), does
// not answer for, or that refuses jobs, a paper the printer refuses, or a PDF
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
    // leaves the file that was there as it was; a queue's job not closed never
    // reaches the queue. A job the print system refused as it was handed over
    // fails with the system's reason.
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
