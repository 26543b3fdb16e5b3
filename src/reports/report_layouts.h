#pragma once
// The two stored layouts the report windows print on, as designed:
// DataReport1, the ordinary report (column heads in the page header, one
// ruled row per record, a blank row, the totals row and the operator and
// print-date lines in the report footer), and DataReport2, the fee slips (one
// slip of heads over values per record, the totals block in the report
// footer). Both come with one slot of each kind per column, hidden, 30 as
// designed or as many as a report has columns.
#include "platform/print/report_layout.h"

namespace wy::reports {

// The controls a column owns in a layout.
enum class SlotRole { HeadLabel, HeadBox, Field, BodyBox, TotalLabel, BlankBox, TotalBox };

inline constexpr int StoredColumnSlots = 30;

// The name of a column's slot (column from 1): the designed names for the
// first 30 columns (Label1, Shape31, Text1, Shape1, Label38, Shape61,
// Shape91), names of their own beyond.
QString slotName(SlotRole role, int column);

// Fresh copies of the layouts, with slots for at least the given number of columns.
print::ReportLayout ordinaryReportLayout(int columns = StoredColumnSlots);
print::ReportLayout feeSlipLayout(int columns = StoredColumnSlots);

} // namespace wy::reports
