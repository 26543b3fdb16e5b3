#include "widgets/recordset_table_model.h"

#include "platform/text/format.h"
#include "widgets/grid_roles.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::widgets {

using text::Value;

std::vector<lists::GridColumn> columnsFromFormatString(const QString& formatString, const QFont& font)
{
    std::vector<lists::GridColumn> columns;
    for (const FormatPiece& piece : parseFormatString(formatString, font)) {
        lists::GridColumn column;
        column.caption = piece.caption;
        column.alignment = piece.alignment;
        column.widthTwips = piece.widthTwips;
        columns.push_back(column);
    }
    return columns;
}

RecordsetTableModel::RecordsetTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void RecordsetTableModel::setRecordset(db::Recordset* recordset)
{
    beginResetModel();
    if (recordset_)
        recordset_->disconnect(this);
    recordset_ = recordset;
    if (recordset) {
        connect(recordset, &db::Recordset::rowsReset, this, &RecordsetTableModel::recordsetReset);
        connect(recordset, &db::Recordset::rowsReadAgain, this, &RecordsetTableModel::rowsReadAgain);
        connect(recordset, &db::Recordset::recordCountArrived, this, &RecordsetTableModel::settleCount);
        connect(recordset, &db::Recordset::moreRecordsKnown, this, [this] {
            if (countPending())
                showStretchGrown();
        });
        // The list's bar stands on the rows estimated.
        connect(recordset, &db::Recordset::recordEstimateArrived, this, &RecordsetTableModel::listRowsChanged);
        connect(recordset, &db::Recordset::recordsAroundKnown, this,
                [this](db::Recordset::Around around, db::Bookmark found) {
                    const std::optional<int> row = showFoundAround(around, found);
                    emit rowFoundAround(row.value_or(-1), row.has_value());
                });
        connect(recordset, &db::Recordset::currentRowChanged, this, [this] {
            // A move past the rows shown (to the last, say) needs them counted.
            if (currentRow() >= recordCount())
                settleCount();
            emit currentRowChanged(currentRow());
        });
    }
    resetRows();
    endResetModel();
    emit listRowsChanged();
}

void RecordsetTableModel::recordsetReset()
{
    beginResetModel();
    resetRows();
    endResetModel();
    emit listRowsChanged();
}

void RecordsetTableModel::resetRows()
{
    // A reader of its own opens off this thread meanwhile, ready by the first key.
    (void)readsAheadApart();
    resolveFields();
    awaitCount();
    windowStart_ = 0;
    listRows_ = rowsToShow();
    shownRows_ = windowRowsFor(listRows_);
}

void RecordsetTableModel::awaitCount()
{
    const bool pending = recordset_ && recordset_->isOpen() && recordset_->recordCountPending();
    awaitedRecords_ = pending ? int(recordset_->knownRecordCount()) : -1;
    stretches_ = pending ? recordset_->knownStretches() : std::vector<db::Recordset::KnownStretch>();
    stretchFirsts_.clear();
    for (std::size_t stretch = 1; stretch < stretches_.size(); ++stretch)
        stretchFirsts_.push_back(recordset_->bookmarkAt(stretches_[stretch].begin));
}

void RecordsetTableModel::countAfterEvents()
{
    // Counted apart, the list pages and takes keys meanwhile; otherwise it
    // is counted here, once the events waiting now (a paint) are handled.
    if (countPending() && !countScheduled_ && !recordset_->countRecordsApart()) {
        countScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            countScheduled_ = false;
            settleCount();
        });
    }
}

void RecordsetTableModel::settleCount()
{
    // A failed count (the file locked) is tried again at the next paint.
    if (!countPending() || recordset_->settleRecordCount().isError())
        return;
    const int before = rowsBeforeTrailing();
    // The rows between two stretches shown come after the first of them:
    // each stretch's first row tells how many came before it. They are
    // shown from the last stretch up, so that the rows before stay where they were.
    const std::vector<db::Recordset::KnownStretch> stretches = std::move(stretches_);
    const std::vector<db::Bookmark> firsts = std::move(stretchFirsts_);
    awaitCount();
    std::vector<int> came(stretches.size(), 0);
    int placed = 0;
    for (std::size_t stretch = 1; stretch < stretches.size(); ++stretch) {
        const long long now = recordset_->positionOf(firsts[stretch - 1]);
        came[stretch - 1] = int(now - stretches[stretch].begin) - placed;
        placed += came[stretch - 1];
    }
    if (!stretches.empty())
        came.back() = rowsBeforeTrailing() - before - placed;
    for (std::size_t stretch = stretches.size(); stretch-- > 0;)
        if (came[stretch] != 0)
            followRows(int(stretches[stretch].end), came[stretch]);
    if (stretches.empty())
        followRows(before, rowsBeforeTrailing() - before);
    emit recordsCounted();
}

bool RecordsetTableModel::amongRowsReadApart(int row) const
{
    const std::size_t stretch = stretchOf(row);
    return stretch > 0 && stretch < stretches_.size();
}

int RecordsetTableModel::endOfFirstRows() const
{
    return stretches_.empty() ? awaitedRecords_ : int(stretches_.front().end);
}

std::size_t RecordsetTableModel::stretchOf(int row) const
{
    std::size_t stretch = 0;
    while (stretch < stretches_.size() && (row < stretches_[stretch].begin || row >= stretches_[stretch].end))
        ++stretch;
    return stretch;
}

void RecordsetTableModel::showRowsCameAt(int at, int before)
{
    // Counted meanwhile (a pass on this thread counts the list without a
    // word), the rows came between every stretch shown, not at one row: they
    // are placed as the count places them.
    if (countPending() && !recordset_->recordCountPending()) {
        settleCount();
        return;
    }
    awaitCount();
    if (const int added = rowsBeforeTrailing() - before; added != 0)
        followRows(at, added);
    if (!countPending())
        emit recordsCounted();
}

int RecordsetTableModel::firstRowFromTheEnd() const
{
    return awaitedRecords_ - int(recordset_->knownRecordsFromTheEnd());
}

int RecordsetTableModel::barRowCount() const
{
    const int records = countPending() ? int(std::clamp<long long>(recordset_->estimatedRecordCount(), awaitedRecords_,
                                                                   std::numeric_limits<int>::max() / 2))
                                       : recordCount();
    return std::max(listRows_, std::max(records, minimumRows_) + int(trailing_.size()));
}

int RecordsetTableModel::rowAfterTheFirstKnown() const
{
    return countPending() ? firstRowFromTheEnd() : listRows_;
}

int RecordsetTableModel::barRowsNotKnown() const
{
    return barRowCount() - listRows_;
}

int RecordsetTableModel::barPlaceOf(int row) const
{
    return row < rowAfterTheFirstKnown() ? row : row + barRowsNotKnown();
}

int RecordsetTableModel::rowAtBarPlace(int place) const
{
    const int known = rowAfterTheFirstKnown();
    const int notKnown = barRowsNotKnown();
    return place < known ? place : place >= known + notKnown ? place - notKnown : -1;
}

int RecordsetTableModel::topRowForBarPlace(int place, int screen, int lastRows)
{
    if (const int row = rowAtBarPlace(place); row >= 0)
        return row;
    const int known = rowAfterTheFirstKnown();
    if (place - known > known + barRowsNotKnown() - place && showLastRows(lastRows)) {
        const int row = rowAtBarPlace(place);
        return row >= 0 ? row : firstRowFromTheEnd();
    }
    return std::max(0, rowAfterTheFirstKnown() - screen);
}

bool RecordsetTableModel::showLastRows(int rows)
{
    if (!countPending() || !recordset_->readsLastRecords())
        return false;
    // A failed read (the file locked) is tried again at the next key.
    if (recordset_->knownRecordsFromTheEnd() == 0 && recordset_->knowLastRecords(rows).isError())
        return false;
    showRowsCameAt(rowsBeforeTrailing(), rowsBeforeTrailing());
    return recordset_->knownRecordsFromTheEnd() > 0;
}

void RecordsetTableModel::showRowsAbove(int row, int rows)
{
    if (!amongRowsReadApart(row))
        return;
    const std::size_t stretch = stretchOf(row);
    const int first = int(stretches_[stretch].begin);
    // A failed read (the file locked) is tried again at the next key.
    if (stretches_[stretch - 1].meetsNext || row - rows >= first
        || recordset_->knowRecordsBefore(recordset_->bookmarkAt(first), rows - (row - first)).isError())
        return;
    showRowsCameAt(first, rowsBeforeTrailing());
}

void RecordsetTableModel::showRowsBelow(int row, int rows)
{
    const std::size_t stretch = stretchOf(row);
    if (stretch == 0) {
        showRowsThrough(row + rows);
        return;
    }
    if (stretch >= stretches_.size() || stretches_[stretch].meetsNext || stretch + 1 == stretches_.size())
        return; // none after the rows read from the end
    const int end = int(stretches_[stretch].end);
    if (row + rows < end
        || recordset_->knowRecordsAfter(recordset_->bookmarkAt(end - 1), row + rows + 1 - end).isError())
        return;
    showRowsCameAt(end, rowsBeforeTrailing());
}

void RecordsetTableModel::showRowsAboveWhenRead(int row, int rows)
{
    const std::size_t stretch = stretchOf(row);
    const bool apart = amongRowsReadApart(row) && !stretches_[stretch - 1].meetsNext
        && row - rows < stretches_[stretch].begin
        && recordset_->knowRecordsBeforeApart(recordset_->bookmarkAt(int(stretches_[stretch].begin)),
                                              rows - (row - int(stretches_[stretch].begin)));
    if (!apart)
        showRowsAbove(row, rows);
}

void RecordsetTableModel::showRowsBelowWhenRead(int row, int rows)
{
    const std::size_t stretch = stretchOf(row);
    if (stretch == 0) {
        showRowsThroughWhenRead(row + rows);
        return;
    }
    const bool apart = stretch + 1 < stretches_.size() && !stretches_[stretch].meetsNext
        && row + rows >= stretches_[stretch].end
        && recordset_->knowRecordsAfterApart(recordset_->bookmarkAt(int(stretches_[stretch].end) - 1),
                                             row + rows + 1 - int(stretches_[stretch].end));
    if (!apart)
        showRowsBelow(row, rows);
}

void RecordsetTableModel::showStretchGrown()
{
    // One read on at a time: the stretch whose rows grew, after its last or
    // before its first (its first row then stands further on).
    const std::vector<db::Recordset::KnownStretch> now = recordset_->knownStretches();
    int at = endOfFirstRows();
    for (std::size_t stretch = 0; stretch < now.size() && now.size() == stretches_.size(); ++stretch) {
        const db::Recordset::KnownStretch& was = stretches_[stretch];
        if (now[stretch].end - now[stretch].begin == was.end - was.begin)
            continue;
        const bool before = stretch > 0 && recordset_->positionOf(stretchFirsts_[stretch - 1]) != was.begin;
        at = int(before ? was.begin : was.end);
        break;
    }
    showRowsCameAt(at, rowsBeforeTrailing());
}

std::optional<int> RecordsetTableModel::showRowsAround(const db::SqlFragment& finding, int rows)
{
    if (!countPending())
        return std::nullopt;
    db::Recordset::Around around = db::Recordset::Around::Unplaced;
    db::Bookmark found;
    if (recordset_->knowRecordsAround(finding, rows, around, found).isError())
        return std::nullopt;
    return showFoundAround(around, found);
}

bool RecordsetTableModel::showRowsAroundWhenRead(const db::SqlFragment& finding, int rows)
{
    return countPending() && recordset_->knowRecordsAroundApart(finding, rows);
}

std::optional<int> RecordsetTableModel::showFoundAround(db::Recordset::Around around, db::Bookmark found)
{
    if (around == db::Recordset::Around::Unplaced)
        return std::nullopt;
    if (around == db::Recordset::Around::Missing)
        return -1;
    // A new stretch comes after those before it: its rows are at its first.
    const long long at = recordset_->positionOf(found);
    const std::vector<db::Recordset::KnownStretch> known = recordset_->knownStretches();
    const auto stretch = std::find_if(known.begin(), known.end(), [at](const auto& s) { return at < s.end; });
    showRowsCameAt(stretch == known.end() ? 0 : int(stretch->begin), rowsBeforeTrailing());
    return int(recordset_->positionOf(found));
}

void RecordsetTableModel::showRowsThrough(int row)
{
    // A failed read (the file locked) is tried again at the next key. The
    // rows read come after those read from the first, before any read from the end.
    const int known = countPending() ? endOfFirstRows() : 0;
    if (!countPending() || row < known || recordset_->knowMoreRecords(row + 1 - known).isError())
        return;
    showRowsCameAt(known, rowsBeforeTrailing());
}

void RecordsetTableModel::showRowsThroughWhenRead(int row)
{
    const int known = countPending() ? endOfFirstRows() : 0;
    if (!countPending() || row < known || !recordset_->knowMoreRecordsApart(row + 1 - known))
        showRowsThrough(row);
}

int RecordsetTableModel::rowsBeforeTrailing() const
{
    return std::max(recordCount(), minimumRows_);
}

int RecordsetTableModel::rowsToShow() const
{
    return rowsBeforeTrailing() + int(trailing_.size());
}

int RecordsetTableModel::windowRowsFor(int listRows) const
{
    return std::clamp(listRows - windowStart_, 0, WindowRows);
}

QModelIndex RecordsetTableModel::indexOfRow(int row, int column) const
{
    const int windowRow = row - windowStart_;
    return windowRow >= 0 && windowRow < shownRows_ ? index(windowRow, column) : QModelIndex();
}

void RecordsetTableModel::followRows(int at, int count)
{
    const int listRows = rowsToShow();
    listRows_ = listRows;
    // Rows come at the window's first row, above the rows the grid keeps in view (between two stretches of
    // rows known): they come before the window as well.
    const bool beforeKept = count > 0 && at > 0 && at == windowStart_ && keptFirst_ >= at;
    // The count places the rows between stretches from the last stretch up,
    // the list already counted whole: a window moved down by the rows placed
    // so far may reach past the list's end, which the rows placed next (above
    // it) move it by. Its rows past the end go, so that the view's rows (and
    // its scroll value) stay on the rows they showed.
    const auto endWindowAtTheList = [this, listRows] {
        if (const int rows = windowRowsFor(listRows); rows < shownRows_) {
            beginRemoveRows({}, rows, shownRows_ - 1);
            shownRows_ = rows;
            endRemoveRows();
        }
    };
    if (count != 0 && (at < windowStart_ || beforeKept)) {
        // Rows before the window: it goes on showing the rows it showed, as
        // far as they stay.
        const int before = count > 0 ? count : -std::min(-count, windowStart_ - at);
        windowStart_ += before;
        count -= before;
        at = windowStart_;
        if (count == 0) {
            endWindowAtTheList();
            emit listRowsChanged();
            return;
        }
    }
    const int windowRow = at - windowStart_;
    if (count > 0 && windowRow > 0 && windowRow < shownRows_ && keptFirst_ >= at) {
        // Rows come among the window's above the rows the grid keeps in view
        // (between a list's first rows and those read from its end): those
        // stay where they are in the window, the rows above them change.
        windowStart_ += count;
        emit dataChanged(index(0, 0), index(windowRow - 1, columnCount() - 1));
        if (const int rows = windowRowsFor(listRows); rows > shownRows_) {
            beginInsertRows({}, shownRows_, rows - 1);
            shownRows_ = rows;
            endInsertRows();
        }
    } else if (count > 0 && windowRow <= shownRows_) {
        const int rows = windowRowsFor(listRows);
        const int inserted = std::min(count, rows - windowRow);
        if (inserted > 0) {
            beginInsertRows({}, windowRow, windowRow + inserted - 1);
            shownRows_ += inserted;
            endInsertRows();
        }
        if (shownRows_ > rows) { // pushed out past the window's end
            beginRemoveRows({}, rows, shownRows_ - 1);
            shownRows_ = rows;
            endRemoveRows();
        }
    } else if (count < 0 && windowRow < shownRows_) {
        const int removed = std::min(-count, shownRows_ - windowRow);
        beginRemoveRows({}, windowRow, windowRow + removed - 1);
        shownRows_ -= removed;
        endRemoveRows();
        if (const int rows = windowRowsFor(listRows); rows > shownRows_) { // rows after the window come in
            beginInsertRows({}, shownRows_, rows - 1);
            shownRows_ = rows;
            endInsertRows();
        }
    } else if (count == 0 && windowRow < shownRows_ && shownRows_ > 0) {
        emit dataChanged(index(std::max(0, windowRow), 0), index(shownRows_ - 1, columnCount() - 1));
    }
    emit listRowsChanged();
}

void RecordsetTableModel::keepInWindow(int first, int last)
{
    // A screenful this far from an end of the window leaves room for a page
    // up or down, and for the rows the wheel turns, before it moves again.
    constexpr int Margin = WindowRows / 4;
    keptFirst_ = first;
    const int end = windowStart_ + shownRows_;
    const bool inside = first >= windowStart_ && last < end;
    const bool roomAbove = windowStart_ == 0 || first - windowStart_ >= Margin;
    const bool roomBelow = end >= listRows_ || end - 1 - last >= Margin;
    if (!(inside && roomAbove && roomBelow))
        moveWindow(std::clamp((first + last - WindowRows) / 2, 0, std::max(0, listRows_ - WindowRows)));
}

void RecordsetTableModel::moveWindow(int start)
{
    if (start == windowStart_)
        return;
    // The window is as long as before where it can be (the rows at its end
    // come or go first), so that moving it only changes which rows it holds.
    const int rows = std::clamp(listRows_ - start, 0, WindowRows);
    if (rows > shownRows_) {
        beginInsertRows({}, shownRows_, rows - 1);
        shownRows_ = rows;
        endInsertRows();
    } else if (rows < shownRows_) {
        beginRemoveRows({}, rows, shownRows_ - 1);
        shownRows_ = rows;
        endRemoveRows();
    }
    // Rows alone move: the columns (and their widths) stay.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& held : before) {
        const int row = held.row() + windowStart_ - start;
        after.push_back(row >= 0 && row < rows ? index(row, held.column()) : QModelIndex());
    }
    const int by = start - windowStart_;
    windowStart_ = start;
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit windowMoved(by);
}

void RecordsetTableModel::setTrailingRows(std::vector<TrailingRow> rows)
{
    const int first = rowsBeforeTrailing();
    if (!trailing_.empty()) {
        const int removed = int(trailing_.size());
        trailing_.clear();
        followRows(first, -removed);
    }
    if (!rows.empty()) {
        const int added = int(rows.size());
        trailing_ = std::move(rows);
        followRows(first, added);
    }
}

const TrailingRow* RecordsetTableModel::trailingRowAt(int row) const
{
    const int k = row - rowsBeforeTrailing();
    return k >= 0 && k < int(trailing_.size()) && row < listRows_ ? &trailing_[k] : nullptr;
}

void RecordsetTableModel::setColumns(std::vector<lists::GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    resolveFields();
    endResetModel();
}

void RecordsetTableModel::setColumnWidthTwips(int column, int twips)
{
    if (column < 0 || column >= int(columns_.size()))
        return;
    columns_[column].widthTwips = twips;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordsetTableModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= int(columns_.size()))
        return;
    columns_[column].alignment = alignment;
    if (shownRows_ > 0)
        emit dataChanged(index(0, column), index(shownRows_ - 1, column), {Qt::TextAlignmentRole});
}

void RecordsetTableModel::setMinimumRows(int rows)
{
    // Filler rows come and go just above the trailing rows.
    const int before = rowsBeforeTrailing();
    minimumRows_ = rows;
    const int after = rowsBeforeTrailing();
    if (after != before)
        followRows(std::min(before, after), after - before);
}

void RecordsetTableModel::resolveFields()
{
    fields_.clear();
    for (size_t c = 0; c < columns_.size(); ++c) {
        const QString& name = columns_[c].field;
        if (!recordset_ || !recordset_->isOpen())
            fields_.push_back(-1);
        else if (name.isEmpty())
            fields_.push_back(int(c) < recordset_->fieldCount() ? int(c) : -1);
        else
            fields_.push_back(recordset_->fieldIndex(name));
    }
}

int RecordsetTableModel::fieldOf(int column) const
{
    return column >= 0 && column < int(fields_.size()) ? fields_[column] : -1;
}

int RecordsetTableModel::recordCount() const
{
    if (!recordset_ || !recordset_->isOpen())
        return 0;
    return countPending() ? awaitedRecords_ : int(recordset_->recordCount());
}

Value RecordsetTableModel::value(int row, int column) const
{
    if (const TrailingRow* trailing = trailingRowAt(row))
        return column >= 0 && column < int(trailing->texts.size()) ? Value(trailing->texts[column]) : Value();
    if (!isRecordRow(row) || fieldOf(column) < 0)
        return {};
    return recordset_->valueAt(row, fieldOf(column));
}

QString RecordsetTableModel::text(int row, int column) const
{
    return textOf(value(row, column), row, column);
}

QString RecordsetTableModel::textOf(const Value& cell, int row, int column) const
{
    if (cell.isNull() || cell.isEmpty())
        return {};
    if (trailingRowAt(row))
        return cell.toText();
    const QString& pattern = columns_[column].format;
    return pattern.isEmpty() ? cell.toText() : text::format(cell, pattern).toText();
}

void RecordsetTableModel::readAhead(int first, int last) const
{
    if (recordset_ && recordset_->isOpen())
        recordset_->readAhead(std::max(first, 0), std::min(last, recordCount() - 1));
}

bool RecordsetTableModel::readsAheadApart() const
{
    return recordset_ && recordset_->isOpen() && recordset_->readsAheadApart();
}

db::Bookmark RecordsetTableModel::bookmarkAt(int row) const
{
    return isRecordRow(row) ? recordset_->bookmarkAt(row) : db::Bookmark();
}

int RecordsetTableModel::rowOf(db::Bookmark bookmark) const
{
    return recordset_ ? int(recordset_->positionOf(bookmark)) : -1;
}

int RecordsetTableModel::findRow(const std::vector<std::pair<int, QString>>& cells) const
{
    const auto matches = [&](int row) {
        return std::all_of(cells.begin(), cells.end(),
                           [&](const auto& cell) { return text(row, cell.first) == cell.second; });
    };
    // A paged list does not hold its rows: the recordset finds the candidates
    // for the first cell in one pass over its statement, when that cell shows
    // a text field as it stands.
    const int firstField = cells.empty() ? -1 : fieldOf(cells.front().first);
    if (recordset_ && recordset_->cursorType() == db::CursorType::Keyset && recordCount() > 0 && firstField >= 0
        && columns_[cells.front().first].format.isEmpty()
        && (recordset_->field(firstField).type() == db::AdoType::VarWChar
            || recordset_->field(firstField).type() == db::AdoType::LongVarWChar)) {
        const std::unique_ptr<db::Recordset> finder = recordset_->clone();
        const QString name = recordset_->field(firstField).name();
        const text::Value wanted(cells.front().second);
        if (finder->find(name, db::FindOp::Equal, wanted).isError())
            return -1; // as a find that fails further on
        while (!finder->eof()) {
            const int row = int(finder->currentPosition());
            if (row < 0 || matches(row))
                return row;
            if (finder->moveNext().isError() || finder->find(name, db::FindOp::Equal, wanted).isError())
                break;
        }
        return -1;
    }
    const int count = recordCount();
    for (int row = 0; row < count; ++row) {
        if (matches(row))
            return row;
    }
    return -1;
}

db::DbError RecordsetTableModel::requeryKeepingRow(const std::vector<int>& keyColumns)
{
    if (!recordset_ || !recordset_->isOpen())
        return db::DbError::make(db::ErrorCategory::Other, u"Operation is not allowed when the object is closed."_s);
    std::vector<std::pair<int, QString>> key;
    const int current = currentRow();
    if (current >= 0)
        for (int column : keyColumns)
            key.emplace_back(column, text(current, column));
    if (db::DbError error = recordset_->requery(); error.isError())
        return error;
    if (!key.empty())
        if (const int row = findRow(key); row >= 0)
            setCurrentRow(row);
    return {};
}

int RecordsetTableModel::currentRow() const
{
    return recordset_ ? int(recordset_->currentPosition()) : -1;
}

void RecordsetTableModel::setRowInView(int row)
{
    if (recordset_ && recordset_->isOpen())
        recordset_->keepInView(bookmarkAt(row));
}

std::uint64_t RecordsetTableModel::naming() const
{
    return recordset_ ? recordset_->naming() : 0;
}

int RecordsetTableModel::rowInView() const
{
    return recordset_ && recordset_->isOpen() ? int(recordset_->positionOf(recordset_->rowInView())) : -1;
}

void RecordsetTableModel::setCurrentRow(int row)
{
    if (!isRecordRow(row) || row == currentRow())
        return;
    // A record row's bookmark names a row of the list: the move cannot fail.
    (void)recordset_->setBookmark(recordset_->bookmarkAt(row));
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownRows_;
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const
{
    QModelRoleData asked(role);
    multiData(index, asked);
    return asked.data();
}

void RecordsetTableModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    if (!index.isValid() || index.column() >= int(columns_.size())) {
        for (QModelRoleData& asked : roleDataSpan)
            asked.clearData();
        return;
    }
    const int row = rowOfIndex(index);
    std::optional<Value> cell;
    for (QModelRoleData& asked : roleDataSpan)
        asked.setData(roleData(row, index.column(), asked.role(), cell));
}

QVariant RecordsetTableModel::roleData(int row, int column, int role, std::optional<Value>& cell) const
{
    const auto decoded = [&]() -> const Value& {
        if (!cell)
            cell = value(row, column);
        return *cell;
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return textOf(decoded(), row, column);
    case Qt::BackgroundRole: {
        const TrailingRow* trailing = trailingRowAt(row);
        return trailing && trailing->background.isValid() ? QVariant(trailing->background) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        // An alignment that names only the horizontal side is centred vertically, as every other cell.
        const auto centred = [](Qt::Alignment alignment) {
            return QVariant::fromValue(alignment & Qt::AlignVertical_Mask ? alignment : alignment | Qt::AlignVCenter);
        };
        if (const TrailingRow* trailing = trailingRowAt(row);
            trailing && column < int(trailing->alignments.size()) && trailing->alignments[column])
            return centred(trailing->alignments[column]);
        if (const Qt::Alignment alignment = columns_[column].alignment)
            return centred(alignment);
        return QVariant::fromValue(Qt::AlignVCenter | (decoded().isNumeric() ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
    }
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const lists::GridColumn& column = columns_[section];
    switch (role) {
    case Qt::DisplayRole: return captionLines(column.caption);
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case SizeTwipsRole: return column.hidden ? 0 : column.widthTwips;
    default: return {};
    }
}

Qt::ItemFlags RecordsetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int row = rowOfIndex(index);
    if (isRecordRow(row))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return trailingRowAt(row) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace wy::widgets
