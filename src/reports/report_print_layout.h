#pragma once
// The two report printers' layouts: a report as its window shows it, laid
// onto DataReport1 as an ordinary ruled report (title, 编制单位 and page-number
// line, column heads on every page, one ruled row per record, the totals row,
// operator and print-date lines) or onto DataReport2 as fee slips (one slip of
// heads over values per record, the totals block after the last). Fonts,
// sizes, margins and switches come from the report's print settings block.
// The report window and the list print window lay out with the same code;
// their one difference is in the report variant.
#include "platform/print/report_layout.h"
#include "platform/print/text_metrics.h"
#include "reports/report_query.h"

#include <QDate>

namespace wy::reports {

// A report as its window shows it when printing starts.
struct PrintedReport {
    std::vector<ReportColumn> columns; // captions, field names and types, in field order
    // Per column: the grid column's width in twips over the grid font's size
    // in points; below 20 the column is not printed.
    std::vector<double> widthRatios;
    // The totals row as the grid shows it, one text per column ("合计" in the
    // first column when it has no total of its own, "" where nothing is
    // totalled); printed whenever the grid has one.
    bool totalsRow = false;
    std::vector<QString> totals;
    QString title;        // the window's title label
    int headRowTwips = 0; // the definition's heading row; 0 or less gives 7 mm
    QString unitName;     // FPrjName; empty when unset
    QString operatorName;
    QDate printDate;
};

// The printed width of each column in twips (0 for a column not printed):
// its ratio times the heading font's size.
std::vector<double> printedWidths(const std::vector<double>& ratios, double headPoints);

// DataReport1 laid out for the report. Throws std::overflow_error for a
// millimetre setting beyond any paper.
print::ReportLayout layOutOrdinaryReport(const PrintedReport& report, const QString& settings,
                                         const print::TextMetrics& metrics = print::qtTextMetrics());

// DataReport2 laid out for the report. The page number and the page count
// take the width of their own text when measuredPageNumbers is set, else
// their designed widths. Throws as above.
print::ReportLayout layOutFeeSlips(const PrintedReport& report, const QString& settings, bool measuredPageNumbers,
                                   const print::TextMetrics& metrics = print::qtTextMetrics());

} // namespace wy::reports
