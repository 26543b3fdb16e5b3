/*
 * Turns a report's state into what a grid model shows: column settings, then the rows that trail
 * the records. bindReport does the full binding. bindTotals is for totals that arrive later and
 * touches just alignments and trailing rows, leaving the records bound. Both take their columns
 * and trailing rows from the same two builders, so a late total looks like one that was there from
 * the start.
 */
#include "reports/windows/report_grid.h"

#include "platform/db/recordset.h"
#include "platform/ui/win_color.h"

namespace wy::reports {

namespace {

// An unlisted type gets empty flags, so the column states no alignment of its own.
Qt::Alignment alignmentOf(int type)
{
    switch (type) {
    case 202: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return Qt::AlignRight | Qt::AlignVCenter;
    case 7:
    case 11: return Qt::AlignCenter;
    default: return {};
    }
}

} // namespace

QColor totalsColour()
{
    // A Windows colour keeps red in its lowest byte: 16637915 is red 219, green 223, blue 253.
    return ui::fromWinColor(16637915);
}

std::vector<lists::GridColumn> reportGridColumns(const ReportState& state)
{
    const std::vector<ReportColumn>& columns = state.query().columns;
    const ReportTotals& totals = state.totals();
    std::vector<lists::GridColumn> grid;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        lists::GridColumn column;
        column.caption = columns[c].caption;
        column.widthTwips = columns[c].widthTwips;
        // Width 0 marks a hidden column. It stays in the list, so positions still match the
        // query's columns and the totals' texts.
        column.hidden = columns[c].widthTwips == 0;
        column.alignment = alignmentOf(columns[c].type);
        // made is tested before texts is indexed: once totals are made, texts needs an entry for
        // each column.
        if (totals.made && columns[c].totalled && !totals.texts[c].isEmpty())
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        grid.push_back(column);
    }
    return grid;
}

std::vector<widgets::TrailingRow> reportTrailingRows(const ReportState& state)
{
    if (state.dataRows() == 0)
        return {widgets::TrailingRow{{}, totalsColour(), {}}};
    // Pending totals show as an empty totals row: nothing until they are exact.
    if (state.totalsPending())
        return {widgets::TrailingRow{}, widgets::TrailingRow{{}, totalsColour(), {}}};
    const ReportTotals& totals = state.totals();
    if (!totals.made)
        return {};
    widgets::TrailingRow sums{totals.texts, totalsColour(), {}};
    // The one alignment given is for the first cell; a first column with its own total keeps the
    // column's alignment.
    if (!state.query().columns.front().totalled)
        sums.alignments = {Qt::AlignCenter};
    return {widgets::TrailingRow{}, sums};
}

void bindReport(const ReportState& state, widgets::RecordsetTableModel& model)
{
    // The old trailing rows go first, so an earlier report's totals never stand under the new
    // records.
    model.setTrailingRows({});
    model.setRecordset(state.rows());
    // The totals row stands after every row, which the report counts at once.
    model.settleCount();
    model.setColumns(reportGridColumns(state));
    model.setTrailingRows(reportTrailingRows(state));
}

void bindTotals(const ReportState& state, widgets::RecordsetTableModel& model)
{
    // The model must already hold this report's columns, since alignments are set by position.
    const std::vector<lists::GridColumn> columns = reportGridColumns(state);
    for (std::size_t c = 0; c < columns.size(); ++c)
        model.setColumnAlignment(int(c), columns[c].alignment);
    model.setTrailingRows(reportTrailingRows(state));
}

} // namespace wy::reports
