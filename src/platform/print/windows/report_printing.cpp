/*
 * Lays out a report and prints it in one pass per copy, all within a single job: layOutReport
 * feeds the sink, which paints the pages in range. An error before close returns early, and the
 * sink's destructor abandons a started job.
 */
#include "platform/print/windows/report_printing.h"

#include "platform/print/layout_engine.h"

namespace wy::print {

PrintError printReport(const ReportLayout& layout, LayoutRows& rows, const JobSetup& job, int first, int last,
                       const TextMetrics& metrics, PrintSent* sent)
{
    // Refused before the printer or the file is touched.
    if (PrintError narrow = checkPaperWidth(layout, job.pageWidthTwips()))
        return narrow;
    PrinterSink sink(job, first, last);
    if (PrintError error = sink.open())
        return error;
    for (int copy = 0; copy < std::max(job.copies, 1); ++copy) {
        if (copy > 0 && !rows.rewind())
            return PrintError::failed(rows.error());
        // Restarts the count, so first and last select by page number within each copy.
        sink.startCopy();
        const StreamedLayout laidOut =
            layOutReport(layout, rows, job.pageWidthTwips(), job.pageHeightTwips(), sink, metrics);
        if (laidOut.error)
            return laidOut.error;
    }
    if (PrintError error = sink.close())
        return error;
    if (sent)
        *sent = sink.sent();
    return {};
}

} // namespace wy::print
