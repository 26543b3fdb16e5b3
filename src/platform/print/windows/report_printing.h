#pragma once
// A report laid out straight onto the job's printer: each page is painted as
// soon as it is finished, so printing a long report keeps one page in memory.
#include "platform/print/layout_rows.h"
#include "platform/print/report_layout.h"
#include "platform/print/text_metrics.h"
#include "platform/print/windows/printer_sink.h"

namespace wy::print {

// Prints the pages numbered from first to last (from 1) of each of the job's
// copies; every copy reads the rows anew from the first. sent, when given,
// tells where the job went.
PrintError printReport(const ReportLayout& layout, LayoutRows& rows, const JobSetup& job, int first = 1,
                       int last = 999999, const TextMetrics& metrics = qtTextMetrics(), PrintSent* sent = nullptr);

} // namespace wy::print
