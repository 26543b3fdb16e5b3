#include "widgets/grid_view.h"

#include "platform/ui/twips.h"
#include "widgets/banded_header_view.h"
#include "widgets/banded_scroll_bar.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_cell_delegate.h"
#include "widgets/grid_roles.h"
#include "widgets/grid_wheel_paging.h"
#include "widgets/overlay_editor_host.h"
#include "widgets/recordset_table_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace wy::widgets {

namespace {

int toPixels(const QWidget* widget, int twips)
{
    return wy::ui::TwipsScale::of(widget).toPixels(twips);
}

} // namespace

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new GridCellDelegate(this));
    // Headers as QTableView makes its own, painted in bands.
    QHeaderView* columns = new BandedHeaderView(Qt::Horizontal, this);
    QHeaderView* rows = new BandedHeaderView(Qt::Vertical, this);
    for (QHeaderView* header : {columns, rows}) {
        header->setSectionsClickable(true);
        header->setHighlightSections(true);
    }
    setHorizontalHeader(columns);
    setVerticalHeader(rows);
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new BandedScrollBar(Qt::Horizontal, this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setTabKeyNavigation(false);
    // Widths set by the program pass under applyingSizes_; any other change
    // is the operator's, by dragging or double-clicking the header.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!applyingSizes_ && size > 0 && model())
            operatorWidths_[columnKey(column)] = size;
    });
    wy::widgets::installWheelPaging(this);
    // The view's own bar scrolls the window of a bound list; the list's bar
    // takes its place on screen, in the same spot and style.
    listBar_ = new BandedScrollBar(Qt::Vertical, verticalScrollBar()->parentWidget());
    listBar_->hide();
    verticalScrollBar()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GridView::followScroll);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &GridView::syncListBar);
    connect(listBar_, &QScrollBar::valueChanged, this, [this](int place) {
        if (!followingScroll_)
            scrollListTo(place);
    });
}

// The editor hosts watch the viewport and read this view: they end while the
// view is whole, not from QAbstractScrollArea's deletion of the viewport.
GridView::~GridView()
{
    qDeleteAll(findChildren<OverlayEditorHost*>(Qt::FindDirectChildrenOnly));
}

// A column is the same column while its place and caption are.
QString GridView::columnKey(int column) const
{
    return QString::number(column) + u'\x1f' + model()->headerData(column, Qt::Horizontal).toString();
}

void GridView::setModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = this->model()) {
        old->disconnect(this);
        disconnect(old); // the grid's own signals that reached the old model
    }
    operatorWidths_.clear();
    QTableView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::applyModelSizes);
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                for (int i = first; i <= last; ++i)
                    orientation == Qt::Horizontal ? applyColumnSize(i) : applyRowSize(i);
                applyFlexHeaders();
            });
    // A bound list's rows take the grid's own height; a flex grid sizes each of them.
    if (qobject_cast<FlexGridModel*>(model))
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i)
                applyRowSize(i);
        });
    // A current row the window moved away from is still the current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            emit currentRowChanged(listRowOf(current.row()));
        else if (currentRow() < 0)
            emit currentRowChanged(-1);
    });
    if (auto* records = qobject_cast<RecordsetTableModel*>(model))
        linkRecordset(records);
    applyModelSizes();
    syncListBar();
}

RecordsetTableModel* GridView::recordModel() const
{
    return qobject_cast<RecordsetTableModel*>(model());
}

int GridView::listRowOf(int modelRow) const
{
    const RecordsetTableModel* records = recordModel();
    return modelRow < 0 || !records ? modelRow : records->windowStart() + modelRow;
}

QModelIndex GridView::indexOfListRow(int row, int column) const
{
    const RecordsetTableModel* records = recordModel();
    return records ? records->indexOfRow(row, column) : model()->index(row, column);
}

int GridView::listRowCount() const
{
    const RecordsetTableModel* records = recordModel();
    return records ? records->listRowCount() : model() ? model()->rowCount() : 0;
}

void GridView::followScroll()
{
    RecordsetTableModel* records = recordModel();
    if (!records || followingScroll_)
        return;
    const QScopedValueRollback following(followingScroll_, true);
    const int top = listRowOf(std::max(0, rowAt(0)));
    records->keepInWindow(top, top + visibleRowCount());
    records->setRowInView(top);
    syncListBar();
}

void GridView::syncListBar()
{
    const RecordsetTableModel* records = recordModel();
    listBar_->setVisible(records != nullptr);
    if (!records)
        return;
    const QSignalBlocker quiet(listBar_);
    const int page = std::max(1, visibleRowCount());
    listBar_->setRange(0, std::max(0, records->barRowCount() - page));
    listBar_->setPageStep(page);
    listBar_->setValue(records->barPlaceOf(topRow()));
}

void GridView::scrollListTo(int place)
{
    RecordsetTableModel* records = recordModel();
    if (!records)
        return;
    setTopRow(records->topRowForBarPlace(place, std::max(1, visibleRowCount()), lastRowsToRead(*records)));
    // The bar stands where the rows shown do.
    syncListBar();
}

int GridView::lastRowsToRead(const RecordsetTableModel& records) const
{
    return std::max(1, visibleRowCount()) * (screensReadAhead(records) + 2);
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        listBar_->setGeometry(verticalScrollBar()->geometry());
        listBar_->raise();
    }
    // The list's bar covers the view's own: painting that one too would
    // double the cost of the bars on every scroll.
    if (watched == verticalScrollBar() && event->type() == QEvent::Paint && listBar_->isVisible()
        && listBar_->geometry() == verticalScrollBar()->geometry())
        return true;
    return QTableView::eventFilter(watched, event);
}

void GridView::linkRecordset(RecordsetTableModel* model)
{
    // A list shown before it was counted is counted once a frame of it is out.
    connect(this, &GridView::framePainted, model, &RecordsetTableModel::countAfterEvents);
    // The window moving under a view that stays put shows other rows of the list.
    connect(model, &RecordsetTableModel::listRowsChanged, this, &GridView::syncListBar);
    // Whatever moved the window (a scroll, a key, the current row set), the
    // rows in view stay in view: a key then moves on from the rows shown.
    connect(model, &RecordsetTableModel::windowMoved, this, [this](int by) {
        const QScopedValueRollback following(followingScroll_, true);
        updateGeometries();
        verticalScrollBar()->setValue(verticalScrollBar()->value() - by);
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, &GridView::syncListBar);
    // The grid's own current row: a row the window moved away from is brought back.
    connect(model, &RecordsetTableModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && (!currentIndex().isValid() || row != listRowOf(currentIndex().row())))
            setCurrentRow(row);
    });
    connect(this, &GridView::currentRowChanged, model, [model](int row) {
        if (model->isRecordRow(row))
            model->setCurrentRow(row);
    });
    // Read again, the list stands on its rows: the current row, and the rows in view where they still are.
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        endOnceCounted_ = false;
        const int inView = model->rowInView();
        if (model->currentRow() >= 0)
            setCurrentRow(model->currentRow());
        if (inView >= 0)
            setTopRow(inView);
    });
    connect(model, &RecordsetTableModel::recordsCounted, this, [this] {
        if (!std::exchange(endOnceCounted_, false))
            return;
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        keyPressEvent(&end);
    });
}

void GridView::makeReadOnlyRowList()
{
    setSelectionKind(SelectionKind::ByRow);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void GridView::setSelectionKind(SelectionKind kind)
{
    switch (kind) {
    case SelectionKind::Cell: setSelectionBehavior(SelectItems); break;
    case SelectionKind::ByRow: setSelectionBehavior(SelectRows); break;
    case SelectionKind::ByColumn: setSelectionBehavior(SelectColumns); break;
    }
}

void GridView::applyModelSizes()
{
    if (!model())
        return;
    for (int c = 0; c < model()->columnCount(); ++c)
        applyColumnSize(c);
    if (qobject_cast<FlexGridModel*>(model()))
        for (int r = 0; r < model()->rowCount(); ++r)
            applyRowSize(r);
    applyFlexHeaders();
}

void GridView::applyColumnSize(int column)
{
    const QScopedValueRollback applying(applyingSizes_, true);
    const QVariant twips = model()->headerData(column, Qt::Horizontal, SizeTwipsRole);
    const bool defaultWidth = !twips.isValid() || twips.toInt() < 0;
    if (!defaultWidth && twips.toInt() == 0) {
        setColumnHidden(column, true);
        return;
    }
    setColumnHidden(column, false);
    if (const auto kept = operatorWidths_.find(columnKey(column)); kept != operatorWidths_.end())
        setColumnWidth(column, kept->second);
    else
        setColumnWidth(column, fittedWidth(column, defaultWidth ? columnWidth(column) : toPixels(this, twips.toInt())));
}

int GridView::shownValuesWidth(int column) const
{
    constexpr int ScreenfulRows = 30;
    int values = 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int top = std::max(0, rowAt(0));
    for (int row = top; row < std::min(model()->rowCount(), top + ScreenfulRows); ++row) {
        const QModelIndex index = model()->index(row, column);
        values = std::max(values, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return showGrid() ? values + 1 : values;
}

int GridView::fittedWidth(int column, int designed) const
{
    if (!qobject_cast<RecordsetTableModel*>(model()) && !(widensFlexColumns_ && qobject_cast<FlexGridModel*>(model())))
        return designed;
    return std::max({designed, horizontalHeader()->sectionSizeHint(column),
                     std::min(shownValuesWidth(column), designed + designed / 2)});
}

void GridView::applyRowSize(int row)
{
    const QVariant twips = model()->headerData(row, Qt::Vertical, SizeTwipsRole);
    if (!twips.isValid() || twips.toInt() < 0) {
        setRowHidden(row, false);
        return;
    }
    setRowHeightTwips(row, twips.toInt());
}

// A flex grid shows its fixed rows as the column header and its fixed
// columns as the row header.
void GridView::applyFlexHeaders()
{
    auto* flex = qobject_cast<FlexGridModel*>(model());
    if (!flex)
        return;
    horizontalHeader()->setVisible(flex->fixedRows() > 0);
    int headerTwips = 0;
    bool defaultHeight = false;
    for (int r = 0; r < flex->fixedRows(); ++r) {
        const int height = flex->rowHeightTwips(r);
        defaultHeight = defaultHeight || height < 0;
        headerTwips += std::max(height, 0);
    }
    if (!defaultHeight && flex->fixedRows() > 0)
        setHeaderHeightTwips(headerTwips);
    const bool rowHeader = flex->fixedCols() > 0 && flex->colWidthTwips(0) != 0;
    verticalHeader()->setVisible(rowHeader);
    if (rowHeader && flex->colWidthTwips(0) > 0)
        verticalHeader()->setFixedWidth(toPixels(this, flex->colWidthTwips(0)));
}

int GridView::columnWidthTwips(int column) const
{
    if (isColumnHidden(column))
        return 0;
    return int(wy::ui::TwipsScale::of(this).toTwips(columnWidth(column)));
}

void GridView::setColumnWidthTwips(int column, int twips)
{
    const QScopedValueRollback applying(applyingSizes_, true);
    if (twips <= 0) {
        setColumnHidden(column, true);
        return;
    }
    setColumnHidden(column, false);
    setColumnWidth(column, toPixels(this, twips));
}

void GridView::setRowHeightTwips(int row, int twips)
{
    if (twips <= 0) {
        setRowHidden(row, true);
        return;
    }
    setRowHidden(row, false);
    setRowHeight(row, std::max(toPixels(this, twips), verticalHeader()->minimumSectionSize()));
}

void GridView::setMinimumRowHeightTwips(int twips)
{
    minimumRowHeightTwips_ = twips;
    const int pixels = std::max(1, toPixels(this, twips));
    verticalHeader()->setMinimumSectionSize(pixels);
    verticalHeader()->setDefaultSectionSize(pixels);
}

void GridView::setHeaderHeightTwips(int twips)
{
    horizontalHeader()->setFixedHeight(std::max(1, toPixels(this, twips)));
}

int GridView::currentRow() const
{
    if (currentIndex().isValid())
        return listRowOf(currentIndex().row());
    // The window moved away from the current row: the recordset still stands on it.
    const RecordsetTableModel* records = recordModel();
    const int row = records ? records->currentRow() : -1;
    return records && records->isRecordRow(row) && !records->indexOfRow(row, 0).isValid() ? row : -1;
}

void GridView::showListRowsThrough(int row)
{
    if (RecordsetTableModel* records = recordModel())
        records->showRowsThrough(row);
}

void GridView::showRowsTheKeyReaches(const QKeyEvent& event)
{
    RecordsetTableModel* records = recordModel();
    if (!records || !records->countPending())
        return;
    const int row = currentRow();
    if (event.key() == Qt::Key_Down || event.key() == Qt::Key_PageDown)
        records->showRowsBelow(row, visibleRowCount() + 1);
    if (event.key() == Qt::Key_Up || event.key() == Qt::Key_PageUp)
        records->showRowsAbove(row, visibleRowCount() + 1);
}

bool GridView::goesToLastRow(const QKeyEvent& event)
{
    return event.key() == Qt::Key_End && event.modifiers() & Qt::ControlModifier;
}

void GridView::setCurrentRow(int row)
{
    if (model() && row >= listRowCount())
        showListRowsThrough(row);
    if (!model() || row < 0 || row >= listRowCount())
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model()->columnCount() - 1 && isColumnHidden(column))
        ++column;
    if (RecordsetTableModel* records = recordModel())
        records->keepInWindow(row, row);
    const QModelIndex target = indexOfListRow(row, column);
    const auto command = selectionBehavior() == SelectRows
        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
        : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(target, command);
}

int GridView::topRow() const
{
    const int row = rowAt(0);
    return row < 0 ? 0 : listRowOf(row);
}

void GridView::setTopRow(int row)
{
    if (model() && row >= listRowCount())
        showListRowsThrough(row);
    if (!model() || row < 0 || row >= listRowCount())
        return;
    if (RecordsetTableModel* records = recordModel()) {
        const QScopedValueRollback following(followingScroll_, true);
        records->keepInWindow(row, row + visibleRowCount());
        updateGeometries();
        records->setRowInView(row);
    }
    scrollTo(indexOfListRow(row, 0), PositionAtTop);
}

int GridView::visibleRowCount() const
{
    const int height = verticalHeader()->defaultSectionSize();
    return height > 0 ? viewport()->height() / height : 0;
}

void GridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    emit framePainted();
    readAheadWhenIdle();
}

void GridView::readAheadWhenIdle()
{
    if (readAheadPending_ || !recordModel())
        return;
    readAheadPending_ = true;
    QTimer::singleShot(0, this, [this] {
        readAheadPending_ = false;
        if (RecordsetTableModel* records = recordModel()) {
            // Read apart, each page a round trip off this thread, far enough
            // ahead that page after page is read before its key comes; here
            // (a file), where a page is a few lookups, a screen each way.
            const int screen = std::max(1, visibleRowCount());
            const int screensAhead = screensReadAhead(*records);
            // Before the count, the keys of the rows ahead are read too (apart
            // with the rows), so that a page down past those known paints rows
            // already read; among the rows read from the end or around a row
            // found, those above them (and below those around a row found).
            const int reach = screen * (screensAhead + 1);
            if (records->amongRowsReadApart(topRow()))
                records->showRowsAboveWhenRead(topRow(), reach);
            records->showRowsBelowWhenRead(topRow(), reach);
            for (const ReadAheadScreens::Rows& rows : readAheadScreens_.next(topRow(), screen, screensAhead))
                records->readAhead(rows.first, rows.last);
        }
    });
}

int GridView::screensReadAhead(const RecordsetTableModel& records) const
{
    const int screen = std::max(1, visibleRowCount());
    return records.readsAheadApart() ? (RowsReadAheadApart + screen - 1) / screen : 1;
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    // A key moving past the rows a list knows before it is counted has the
    // keys after them read, a short read, never the count. Ctrl+End has the
    // last rows read from the end; where they cannot be, it is handled once
    // the count comes apart, and a key pressed meanwhile drops it.
    endOnceCounted_ = false;
    if (RecordsetTableModel* records = recordModel(); records && records->countPending() && goesToLastRow(*event)
        && !records->showLastRows(lastRowsToRead(*records))) {
        endOnceCounted_ = true;
        records->countAfterEvents();
        event->accept();
        return;
    }
    showRowsTheKeyReaches(*event);
    const int row = currentRow();
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            emit enterPressed(row);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            emit deletePressed(row);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
    // A key that leaves the current row where it was (Ctrl+End on the last
    // row scrolled out of view) still shows it, as one that moves it does.
    if (currentIndex().isValid() && isMovingKey(*event))
        scrollTo(currentIndex());
}

bool GridView::isMovingKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A move by keys starts from the current row, within a window that holds
    // where it goes: the list's first or last row for Ctrl+Home and Ctrl+End.
    if (RecordsetTableModel* records = recordModel()) {
        const bool toEnd = modifiers & Qt::ControlModifier && (action == MoveHome || action == MoveEnd);
        const int row = currentRow();
        if (toEnd) {
            const int end = action == MoveHome ? 0 : records->listRowCount() - 1;
            records->keepInWindow(end, end);
            // The window left the current row behind: the move ends where
            // Qt's own would, in the first or last column shown.
            if (!currentIndex().isValid()) {
                const QHeaderView* columns = horizontalHeader();
                const int count = columns->count();
                for (int k = 0; k < count; ++k) {
                    const int column = columns->logicalIndex(action == MoveHome ? k : count - 1 - k);
                    if (!isColumnHidden(column))
                        return records->indexOfRow(end, column);
                }
            }
        } else if (row >= 0 && !currentIndex().isValid()) {
            setCurrentRow(row);
        } else if (row >= 0) {
            records->keepInWindow(row, row);
        }
    }
    return QTableView::moveCursor(action, modifiers);
}

RedrawGuard::RedrawGuard(GridView* view)
    : view_(view), flex_(qobject_cast<FlexGridModel*>(view->model())), wasEnabled_(view->updatesEnabled())
{
    view_->setUpdatesEnabled(false);
    if (flex_)
        flex_->suspendRedraw();
}

RedrawGuard::~RedrawGuard()
{
    if (flex_)
        flex_->resumeRedraw();
    view_->setUpdatesEnabled(wasEnabled_);
}

} // namespace wy::widgets
