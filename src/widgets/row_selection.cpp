#include "widgets/row_selection.h"

#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <algorithm>

namespace wy::widgets {

RowSelection::RowSelection(GridView* view, RecordsetTableModel* model) : QObject(view), view_(view), model_(model)
{
    if (view_->model() != model_)
        view_->setModel(model_);
    view_->setSelectionKind(GridView::SelectionKind::ByRow);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RowSelection::viewSelectionChanged);
    // The grid's window of rows moving shows the marks it holds now; the
    // marks outside it stay.
    connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { showing_ = true; });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
        showing_ = false;
        showMarks();
    });
    // Ctrl+A marks every row of the list, not only those in the window.
    view_->installEventFilter(this);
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

bool RowSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        std::vector<db::Bookmark> all;
        for (int row = 0; row < model_->recordCount(); ++row)
            all.push_back(model_->bookmarkAt(row));
        select(all);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::vector<db::Bookmark> RowSelection::marksOfView() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        if (const int row = model_->rowOfIndex(index); model_->isRecordRow(row))
            rows.push_back(row);
    // Marks on rows out of the window are not the view's to change.
    const int windowEnd = model_->windowStart() + model_->rowCount();
    for (db::Bookmark mark : marks_)
        if (const int row = model_->rowOf(mark); row >= 0 && (row < model_->windowStart() || row >= windowEnd))
            rows.push_back(row);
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
        if (const QModelIndex first = model_->indexOfRow(model_->rowOf(mark), 0); first.isValid())
            shown.select(first, model_->index(first.row(), lastColumn));
    view_->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showing_ = false;
}

} // namespace wy::widgets
