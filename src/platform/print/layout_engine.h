#pragma once
// The banded layout engine: a report layout printed over its rows becomes
// pages. The report header opens the first page, every page has its page
// header and footer, group headers and footers enclose the rows of each
// group, the detail band prints once per row, the report footer closes the
// job. A band that does not fit above the page footer moves to a new page.
// Rows are read forward once and pages handed on as each is finished, so
// memory does not grow with the rows; a layout that shows the page count
// ("%P") first counts its pages in a pass that keeps none.
#include "platform/print/layout_rows.h"
#include "platform/print/page_model.h"
#include "platform/print/page_sink.h"
#include "platform/print/print_error.h"
#include "platform/print/report_layout.h"
#include "platform/print/text_metrics.h"

namespace wy::print {

struct StreamedLayout {
    PrintError error;
    int pages = 0; // handed to the sink
};

// PaperTooNarrow when the layout's width and its margins exceed the paper's
// width (in twips); checked before anything is printed.
PrintError checkPaperWidth(const ReportLayout& layout, int paperWidth);

// Paper sizes in twips, as the job's printer and paper give them. Fails with
// PaperTooNarrow when the layout's width and its margins exceed the paper's
// width, and stops at the first failure of the rows or the sink.
StreamedLayout layOutReport(const ReportLayout& layout, LayoutRows& rows, int paperWidth, int paperHeight,
                            PageSink& sink, const TextMetrics& metrics = qtTextMetrics());

struct LayoutResult {
    PageModel model;
    PrintError error;
};

// The same, every page kept in the model (for a preview); no page after a failure.
LayoutResult layOutReport(const ReportLayout& layout, LayoutRows& rows, int paperWidth, int paperHeight,
                          const TextMetrics& metrics = qtTextMetrics());

} // namespace wy::print
