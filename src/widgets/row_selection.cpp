#include "widgets/row_selection.h"

#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace wy::widgets {

RowSelection::RowSelection(GridView* view, RecordsetTableModel* model)
    : QObject(view), view_(view), viewport_(view->viewport()), model_(model)
{
    if (view_->model() != model_)
        view_->setModel(model_);
    view_->setSelectionKind(GridView::SelectionKind::ByRow);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    naming_ = model_->naming();
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RowSelection::viewSelectionChanged);
    // The grid's window of rows moving shows the marks it holds now; the
    // marks outside it stay.
    connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { showing_ = true; });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
        showing_ = false;
        showMarks();
    });
    // Rows that come into the window (the rest of a list once it is counted
    // after its first paint, rows found among those not read) may be marked.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &RowSelection::showMarks);
    // Ctrl+A marks every row of the list, not only those in the window; keys
    // and clicks are watched for the range a Shift move or click marks.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    // A list read again by itself keeps its marks on their rows; one opened
    // or requeried names its rows anew, and the marks of the rows before go.
    connect(model_, &RecordsetTableModel::rowsReadAgain, this,
            [this](const db::Recordset::RowsReadAgain& again) { marks_ = again.now(marks_); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (model_->naming() == naming_) {
            showMarks();
            return;
        }
        naming_ = model_->naming();
        const bool had = !marks_.empty();
        marks_.clear();
        if (had)
            emit changed();
    });
}

long long RowSelection::count() const
{
    const db::Recordset* rows = model_->recordset();
    return rows ? rows->rowsIn(marks_) : 0;
}

bool RowSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll)) {
            select(rowsBetween(0, model_->recordCount() - 1));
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

db::BookmarkSet RowSelection::rowsBetween(int first, int last) const
{
    const db::Recordset* rows = model_->recordset();
    return rows ? rows->bookmarksBetween(std::max(first, 0), std::min(last, model_->recordCount() - 1))
                : db::BookmarkSet();
}

db::BookmarkSet RowSelection::marksOfRange() const
{
    const int from = model_->rowOf(anchor_);
    const int to = view_->currentRow();
    db::BookmarkSet marks;
    if (!lastWasClick_ || lastModifiers_ & Qt::ControlModifier)
        marks = marksAtAnchor_;
    marks |= rowsBetween(std::min(from, to), std::max(from, to));
    return marks;
}

db::BookmarkSet RowSelection::marksOfView() const
{
    // A Ctrl+click marks or unmarks one row: the marks out of the window stay.
    // Any other change (a plain click or move) starts afresh, as on the rows in it.
    db::BookmarkSet marks;
    if (lastModifiers_ & Qt::ControlModifier) {
        marks = marks_;
        const db::BookmarkSet window =
            rowsBetween(model_->windowStart(), model_->windowStart() + model_->rowCount() - 1);
        for (const db::BookmarkSet::Run& run : window.runs())
            marks.erase(run.first, run.last);
    }
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        if (const int row = model_->rowOfIndex(index); model_->isRecordRow(row))
            marks.insert(model_->bookmarkAt(row));
    return marks;
}

void RowSelection::viewSelectionChanged()
{
    if (showing_)
        return;
    const bool extending =
        lastModifiers_ & Qt::ShiftModifier && model_->rowOf(anchor_) >= 0 && view_->currentRow() >= 0;
    db::BookmarkSet next = extending ? marksOfRange() : marksOfView();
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

bool RowSelection::select(db::BookmarkSet marks)
{
    if (!(marks == marks_)) {
        if (guard_ && !guard_(marks))
            return false;
        marks_ = std::move(marks);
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
    // Only the window's rows are looked up, each run of marked rows shown as one range.
    const int windowEnd = std::min(model_->windowStart() + model_->rowCount(), model_->recordCount());
    for (int row = model_->windowStart(); row < windowEnd; ++row) {
        if (!marks_.contains(model_->bookmarkAt(row)))
            continue;
        int last = row;
        while (last + 1 < windowEnd && marks_.contains(model_->bookmarkAt(last + 1)))
            ++last;
        shown.select(model_->indexOfRow(row, 0), model_->indexOfRow(last, lastColumn));
        row = last;
    }
    view_->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showing_ = false;
}

} // namespace wy::widgets
