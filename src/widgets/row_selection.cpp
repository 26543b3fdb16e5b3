#include "widgets/row_selection.h"

#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <numeric>

namespace wy::widgets {

RowSelection::RowSelection(GridView* view, RecordsetTableModel* model)
    : QObject(view), view_(view), viewport_(view->viewport()), model_(model)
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
    // Ctrl+A marks every row of the list, not only those in the window; keys
    // and clicks are watched for the range a Shift move or click marks.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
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
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll)) {
            std::vector<int> all(std::size_t(std::max(0, model_->recordCount())));
            std::iota(all.begin(), all.end(), 0);
            markRows(std::move(all));
            return true;
        }
        lastModifiers_ = key->modifiers();
        lastWasClick_ = false;
    } else if (watched == viewport_ && event->type() == QEvent::MouseButtonPress) {
        lastModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
        lastWasClick_ = true;
    } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
        lastModifiers_ = {}; // a move the program makes afterwards extends nothing
    }
    return QObject::eventFilter(watched, event);
}

std::vector<db::Bookmark> RowSelection::inRowOrder(std::vector<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<db::Bookmark> marks;
    marks.reserve(rows.size());
    for (int row : rows)
        marks.push_back(model_->bookmarkAt(row));
    return marks;
}

std::vector<db::Bookmark> RowSelection::marksOfRange() const
{
    const int from = model_->rowOf(anchor_);
    const int to = view_->currentRow();
    std::vector<int> rows;
    if (!lastWasClick_ || lastModifiers_ & Qt::ControlModifier)
        for (db::Bookmark mark : marksAtAnchor_)
            if (const int row = model_->rowOf(mark); row >= 0)
                rows.push_back(row);
    for (int row = std::min(from, to); row <= std::max(from, to); ++row)
        if (model_->isRecordRow(row))
            rows.push_back(row);
    return inRowOrder(std::move(rows));
}

std::vector<db::Bookmark> RowSelection::marksOfView() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        if (const int row = model_->rowOfIndex(index); model_->isRecordRow(row))
            rows.push_back(row);
    // A Ctrl+click marks or unmarks one row: the marks out of the window stay.
    // Any other change (a plain click or move) starts afresh, as on the rows in it.
    if (lastModifiers_ & Qt::ControlModifier) {
        const int windowEnd = model_->windowStart() + model_->rowCount();
        for (db::Bookmark mark : marks_)
            if (const int row = model_->rowOf(mark); row >= 0 && (row < model_->windowStart() || row >= windowEnd))
                rows.push_back(row);
    }
    return inRowOrder(std::move(rows));
}

void RowSelection::viewSelectionChanged()
{
    if (showing_)
        return;
    const bool extending =
        lastModifiers_ & Qt::ShiftModifier && model_->rowOf(anchor_) >= 0 && view_->currentRow() >= 0;
    std::vector<db::Bookmark> next = extending ? marksOfRange() : marksOfView();
    // The grid shows a range beyond its window only in part: it shows the marks again.
    if (extending && next != marksOfView())
        QMetaObject::invokeMethod(this, &RowSelection::showMarks, Qt::QueuedConnection);
    if (next != marks_) {
        if (guard_ && !guard_(next)) {
            showMarks();
        } else {
            marks_ = std::move(next);
            emit changed();
        }
    }
    if (!extending) {
        anchor_ = model_->bookmarkAt(view_->currentRow());
        marksAtAnchor_ = marks_;
    }
}

bool RowSelection::select(const std::vector<db::Bookmark>& bookmarks)
{
    std::vector<int> rows;
    for (db::Bookmark mark : bookmarks)
        if (const int row = model_->rowOf(mark); row >= 0)
            rows.push_back(row);
    return markRows(std::move(rows));
}

bool RowSelection::markRows(std::vector<int> rows)
{
    std::vector<db::Bookmark> next = inRowOrder(std::move(rows));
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
