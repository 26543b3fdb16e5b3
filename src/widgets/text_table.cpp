/*
 * Builds a read-only grid over a flex grid model and fills that model with headings and lines of
 * text.
 */
#include "widgets/text_table.h"

#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"

namespace wy::widgets {

GridView* newTextTable(FlexGridModel* model, QWidget* parent)
{
    auto* grid = new GridView(parent);
    grid->setModel(model);
    grid->makeReadOnlyRowList();
    return grid;
}

void showTextTable(GridView& view, FlexGridModel& model, const QStringList& headings, const QList<QStringList>& rows,
                   const QSet<int>& rightAligned)
{
    const RedrawGuard redraw(&view);
    model.setRows(1 + int(rows.size()));
    model.setCols(int(headings.size()));
    model.setFixedRows(1);
    // A row shorter than the headings sets only its first cells, so texts of an earlier filling
    // are cleared first.
    model.clearTexts();
    for (int c = 0; c < headings.size(); ++c) {
        model.setText(0, c, headings[c]);
        model.setColAlignment(c, (rightAligned.contains(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // Row r goes to grid row r + 1, below the headings; texts beyond the last heading are dropped.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headings.size(); ++c)
            model.setText(r + 1, c, rows[r][c]);
    model.fitColWidths(view.font());
}

} // namespace wy::widgets
