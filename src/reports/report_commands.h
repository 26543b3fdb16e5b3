#pragma once
// What the report windows' print and export commands work out before they
// reach a printer or a file, in plain functions.
#include "reports/report_print_layout.h"
#include "reports/report_state.h"

#include <optional>

namespace wy::reports {

// The export's proposed file name for a report title: "\" becomes "-", "/"
// and "|" become "_", and ":", "*", "?", "<" and ">" go.
QString exportFileName(const QString& title);

// Each grid column's width in twips over the grid font's size in points.
std::vector<double> widthRatios(const std::vector<int>& columnTwips, double fontPoints);

// The report of the state as its window shows it, for the printers.
PrintedReport printedReport(const ReportState& state, std::vector<double> ratios, const QString& title);

// Custom bills asked to start at the current row (SCOPE "ROW"): the settings
// with the row's 用户编号 and 期间, or with SCOPE "ALL" when the current row
// is no data row (rowTexts empty) or the report lacks either column. Any
// other SCOPE leaves the settings as they are.
QString narrowToRow(const QString& settings, const std::vector<ReportColumn>& columns,
                    const std::optional<std::vector<QString>>& rowTexts);

// The report's column information as the Excel export reads it: five cells
// per column, the caption first.
std::vector<text::Value> exportColumns(const std::vector<ReportColumn>& columns);

} // namespace wy::reports
