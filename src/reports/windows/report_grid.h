#pragma once
// How a report shows in the grid kit: its columns with captions, widths and
// alignments by type, and the rows after its records: the separator and the
// light-blue totals row (empty while its totals are pending), or one empty
// light-blue row when it has no rows.
#include "reports/report_state.h"
#include "widgets/recordset_table_model.h"

namespace wy::reports {

// The light blue of the totals row (Windows colour 16637915).
QColor totalsColour();

// Alignment by ADO type: texts left, numbers right, dates and yes/no centred;
// a column whose total is shown leans right.
std::vector<lists::GridColumn> reportGridColumns(const ReportState& state);
std::vector<widgets::TrailingRow> reportTrailingRows(const ReportState& state);

// Binds the state's report to the model: columns, records and trailing rows.
void bindReport(const ReportState& state, widgets::RecordsetTableModel& model);
// Shows the state's totals, made after the rows were bound: the totals row
// and the alignment of the columns it totals.
void bindTotals(const ReportState& state, widgets::RecordsetTableModel& model);

} // namespace wy::reports
