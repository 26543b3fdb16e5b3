#include "widgets/row_selection.h"

#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace wy::widgets {

RowSelection::RowSelection(GridView* view, RecordsetTableModel* model) : QObject(view), view_(view), model_(model)
{
    if (view_->model() != model_)
        view_->setModel(model_);
    view_->setSelectionKind(GridView::SelectionKind::ByRow);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RowSelection::viewSelectionChanged);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The bookmarks named rows of the rows read before.
        const bool had = !marks_.empty();
        marks_.clear();
        if (had)
            emit changed();
    });
}

bool RowSelection::isSelected(db::Bookmark bookmark) const
{
    return std::find(marks_.begin(), marks_.end(), bookmark) != marks_.end();
}

std::vector<db::Bookmark> RowSelection::marksOfView() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        if (model_->isRecordRow(index.row()))
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<db::Bookmark> marks;
    for (int row : rows)
        marks.push_back(model_->bookmarkAt(row));
    return marks;
}

void RowSelection::viewSelectionChanged()
{
    if (showing_)
        return;
    std::vector<db::Bookmark> next = marksOfView();
    if (next == marks_)
        return;
    if (guard_ && !guard_(next)) {
        showMarks();
        return;
    }
    marks_ = std::move(next);
    emit changed();
}

bool RowSelection::select(const std::vector<db::Bookmark>& bookmarks)
{
    std::vector<std::pair<int, db::Bookmark>> rows;
    for (db::Bookmark mark : bookmarks)
        if (const int row = model_->rowOf(mark); row >= 0)
            rows.emplace_back(row, mark);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<db::Bookmark> next;
    for (const auto& [row, mark] : rows)
        next.push_back(mark);
    if (next != marks_) {
        if (guard_ && !guard_(next))
            return false;
        marks_ = std::move(next);
        emit changed();
    }
    showMarks();
    return true;
}

void RowSelection::showMarks()
{
    showing_ = true;
    QItemSelection shown;
    const int lastColumn = std::max(0, model_->columnCount() - 1);
    for (db::Bookmark mark : marks_)
        if (const int row = model_->rowOf(mark); row >= 0)
            shown.select(model_->index(row, 0), model_->index(row, lastColumn));
    view_->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showing_ = false;
}

} // namespace wy::widgets
