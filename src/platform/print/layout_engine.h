#pragma once
// The banded layout engine: a report layout printed over its rows becomes
// the page model. The report header opens the first page, every page has its
// page header and footer, group headers and footers enclose the rows of each
// group, the detail band prints once per row, the report footer closes the
// job. A band that does not fit above the page footer moves to a new page.
// Page numbers ("%p") and the page count ("%P") are filled in a second pass,
// once the pages are counted.
#include "platform/print/layout_rows.h"
#include "platform/print/page_model.h"
#include "platform/print/print_error.h"
#include "platform/print/report_layout.h"
#include "platform/print/text_metrics.h"

namespace wy::print {

struct LayoutResult {
    PageModel model;
    PrintError error;
};

// Paper sizes in twips, as the job's printer and paper give them. Fails with
// PaperTooNarrow when the layout's width and its margins exceed the paper's width.
LayoutResult layOutReport(const ReportLayout& layout, LayoutRows& rows, int paperWidth, int paperHeight,
                          const TextMetrics& metrics = qtTextMetrics());

} // namespace wy::print
