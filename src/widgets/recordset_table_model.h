#pragma once
// A table model over a Recordset: the grid of a window bound to its rows.
// Rows are read from the recordset's snapshot only when the view draws them,
// so a grid over any number of rows opens at once. The views are given a
// window of the list's rows, never more than WindowRows of them, which the
// grid moves along as it scrolls: Qt keeps an entry for every row a model
// shows, and a list may have a million. Every row this model's own functions
// take or give is a row of the whole list; only QModelIndex rows (rowCount,
// index, data, flags) are rows of the window. A paged list that has not
// counted its rows shows those it knows (the first screens) and has them
// counted apart once the grid has drawn them, the rest following on when the
// count arrives. The
// model follows the recordset's row signals (opened, read again, its count
// arriving) and its current row, and moves the recordset when the grid's
// current row moves.
#include "lists/grid_column.h"
#include "platform/db/recordset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <optional>
#include <utility>
#include <vector>

namespace wy::widgets {

// A row shown below the records, such as a report's separator and totals row:
// its texts by column (missing ones empty), a background colour (invalid: the
// grid's own) and alignments by column (missing or 0: the column's own).
struct TrailingRow {
    std::vector<QString> texts;
    QColor background;
    std::vector<Qt::Alignment> alignments;
};

class RecordsetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetTableModel(QObject* parent = nullptr);

    // The recordset is not owned; nullptr unbinds.
    void setRecordset(db::Recordset* recordset);
    db::Recordset* recordset() const { return recordset_; }
    void setColumns(std::vector<lists::GridColumn> columns);
    const std::vector<lists::GridColumn>& columns() const { return columns_; }
    void setColumnWidthTwips(int column, int twips);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Empty rows shown below fewer records, so that a short list still fills the grid.
    void setMinimumRows(int rows);
    // Rows shown after the records (and after the filler rows), replacing
    // those set before; they follow the records as these are read again.
    void setTrailingRows(std::vector<TrailingRow> rows);
    const std::vector<TrailingRow>& trailingRows() const { return trailing_; }
    // The trailing row shown at a grid row; nullptr for any other row.
    const TrailingRow* trailingRowAt(int row) const;

    static constexpr int WindowRows = 1024;

    int recordCount() const; // rows of the recordset shown; filler rows not counted
    // Every row of the list: records, filler and trailing rows.
    int listRowCount() const { return listRows_; }
    // The list's row that the views' row 0 stands for.
    int windowStart() const { return windowStart_; }
    // The list's row of a views' index; -1 for an invalid one.
    int rowOfIndex(const QModelIndex& index) const { return index.isValid() ? windowStart_ + index.row() : -1; }
    // The views' index of a list's row; invalid when the row is out of the window.
    QModelIndex indexOfRow(int row, int column) const;
    // Moves the window so that the list's rows first..last (a screenful) stand
    // well inside it; the views keep their indexes of the rows still in it.
    void keepInWindow(int first, int last);
    // Whether the rows shown are the first screens of a list not yet counted.
    bool countPending() const { return awaitedRecords_ >= 0; }
    // Has the rows counted apart from the interface thread (the grid follows
    // when the count arrives), or, where they cannot be, once the events
    // waiting now (a paint) are handled.
    void countAfterEvents();
    // Counts the rows now and shows all of them.
    void settleCount();
    // Shows the rows up to row at least, reading the keys after those known
    // from the first rather than counting every row (Recordset::knowMoreRecords).
    void showRowsThrough(int row);
    // As showRowsThrough, the keys read on the thread that reads ahead apart
    // where reads go so (a server): the rows show once those are taken in
    // between events, the rows in view staying; else at once.
    void showRowsThroughWhenRead(int row);
    // Shows the list's last rows, rows of them at least, reading them from
    // the end rather than counting every row (Recordset::knowLastRecords):
    // they follow the rows shown, and the rows between come before them with
    // the count, the rows in view staying. False where they cannot be read so.
    bool showLastRows(int rows);
    // Where the list's row stands among the rows read from the end or
    // around a row found, shows rows rows above it at least, reading the keys
    // before its stretch's first: they come between it and the stretch
    // before, the rows in view staying.
    void showRowsAbove(int row, int rows);
    // Shows rows rows below the list's row at least, reading the keys after
    // the last of the stretch that holds it (the rows from the first, or
    // those around a row found): they come between it and the next, the
    // rows in view staying. Nothing among the rows read from the end.
    void showRowsBelow(int row, int rows);
    // As showRowsAbove and showRowsBelow, the keys read on the thread that
    // reads ahead apart where reads go so (a server): the rows show once
    // those are taken in between events, the rows in view staying; else at once.
    void showRowsAboveWhenRead(int row, int rows);
    void showRowsBelowWhenRead(int row, int rows);
    // Whether the list's row is among the rows read from the end or around
    // a row found before the count: rows not yet known may stand above it.
    bool amongRowsReadApart(int row) const;
    // Where the first row the finding gives (the list's statement with a
    // further condition, in its order) stands before the count, reading the
    // rows around it if they are not known (Recordset::knowRecordsAround):
    // its list's row, -1 for none; nullopt where it cannot be placed before
    // the count.
    std::optional<int> showRowsAround(const db::SqlFragment& finding, int rows);
    // As showRowsAround, read on the thread that reads ahead apart where reads
    // go so (a server): rowFoundAround() follows once they are taken in
    // between events, the rows in view staying. False where they cannot be
    // read so (showRowsAround() then).
    bool showRowsAroundWhenRead(const db::SqlFragment& finding, int rows);
    // The rows the list's scroll bar stands for: every row once counted;
    // until then the rows the list is taken to hold (at least those known,
    // Recordset::estimatedRecordCount), with the filler and trailing rows.
    int barRowCount() const;
    // A list's row's place on that bar, the rows after those known before
    // the rows read from the end counted from its end; and the row at a
    // place, -1 for a place among the rows not known yet.
    int barPlaceOf(int row) const;
    int rowAtBarPlace(int place) const;
    // The top row for a place the bar is moved to: the row there; among the
    // rows not known yet, the nearest the list shows without waiting: nearer
    // the end, the last rows, lastRows of them read from the end where they
    // are not (as Ctrl+End reads them); else the last screen of those known
    // before them, the grid's read ahead reading on from there.
    int topRowForBarPlace(int place, int screen, int lastRows);
    bool isRecordRow(int row) const { return row >= 0 && row < recordCount(); }
    // Reads the records among the list's rows first..last now, so that
    // showing them later waits for no read; counts nothing.
    void readAhead(int first, int last) const;
    // Whether those reads go apart from the interface thread (each a round
    // trip); asked, the reader is made and opens meanwhile, as the rows are
    // first shown.
    bool readsAheadApart() const;
    QString text(int row, int column) const; // the text the cell shows
    text::Value value(int row, int column) const;
    db::Bookmark bookmarkAt(int row) const;
    int rowOf(db::Bookmark bookmark) const; // -1 when none

    // The first record row whose cells show exactly the given texts, each
    // column compared on its own; -1 when none.
    int findRow(const std::vector<std::pair<int, QString>>& cells) const;
    // Reads the rows again and makes the row with the same texts in the key
    // columns current again (the first row when it is gone).
    db::DbError requeryKeepingRow(const std::vector<int>& keyColumns);

    int currentRow() const; // the recordset's current row, -1 when none
    void setCurrentRow(int row);
    // The list's row the views keep in view (the grid's top row): a list
    // read again by itself keeps it on its row, as the current row (-1: none).
    void setRowInView(int row);
    int rowInView() const;
    // The recordset's naming of its rows (Recordset::naming), 0 without one.
    std::uint64_t naming() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The roles a delegate asks for together, the cell's value decoded once for its text and its alignment.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void currentRowChanged(int row);
    void recordsCounted();  // the rows of a list shown before it was counted are all shown now
    void listRowsChanged(); // listRowCount() or barRowCount() may have changed
    // The recordset read its rows again by itself (Recordset::rowsReadAgain):
    // what holds its bookmarks keeps them on their rows; a reset follows.
    void rowsReadAgain(const wy::db::Recordset::RowsReadAgain& again);
    // The window moved by rows along the list (moveWindow): the views' row r
    // now stands for the list's row that was at r + by; a view keeping its
    // rows in view scrolls by -by.
    void windowMoved(int by);
    // A read of showRowsAroundWhenRead() ended: the list's row found (-1 for
    // none) where placed, else it cannot be placed before the count.
    void rowFoundAround(int row, bool placed);

private:
    int fieldOf(int column) const;
    // The text a cell of that value shows.
    QString textOf(const text::Value& cell, int row, int column) const;
    // The cell's data in role; its value decoded into cell where the role needs it and cell has none yet.
    QVariant roleData(int row, int column, int role, std::optional<text::Value>& cell) const;
    int rowsBeforeTrailing() const; // records and filler rows
    int rowsToShow() const;
    int windowRowsFor(int listRows) const;
    // The views learn that count rows came (count > 0) or went (count < 0)
    // at the list's row at (0: the rows from there on changed).
    void followRows(int at, int count);
    void moveWindow(int start);
    void resolveFields();
    void recordsetReset();
    void resetRows(); // within a reset of the model
    void awaitCount();
    // The list's row after the rows read from the first while the count is pending.
    int endOfFirstRows() const;
    // The stretch of rows shown that holds the list's row (stretches_.size() for none).
    std::size_t stretchOf(int row) const;
    // Shows the rows that became known at the list's row at, the records
    // shown having been before of them, the rows in view staying.
    void showRowsCameAt(int at, int before);
    // Shows the rows a stretch of those shown gained (read on apart), the rows in view staying.
    void showStretchGrown();
    // Shows the rows read around a row found, as showRowsAround tells.
    std::optional<int> showFoundAround(db::Recordset::Around around, db::Bookmark found);
    // The list's first row read from the end while the count is pending
    // (the rows shown when there is none).
    int firstRowFromTheEnd() const;
    // The first of the rows read from the end (or after all those known),
    // and the places on the list's bar that stand for rows not known yet,
    // before it.
    int rowAfterTheFirstKnown() const;
    int barRowsNotKnown() const;

    QPointer<db::Recordset> recordset_;
    std::vector<lists::GridColumn> columns_;
    std::vector<int> fields_;
    int minimumRows_ = 0;
    std::vector<TrailingRow> trailing_;
    int shownRows_ = 0; // rowCount() as the views last learnt it: the window's rows
    int listRows_ = 0;  // rowsToShow() as the views last learnt it
    int windowStart_ = 0;
    int awaitedRecords_ = -1; // the records shown while the count is pending; -1 when counted
    // The stretches of rows shown while the count is pending, and the first
    // row of each but the first, to find where each stands once counted.
    std::vector<db::Recordset::KnownStretch> stretches_;
    std::vector<db::Bookmark> stretchFirsts_;
    bool countScheduled_ = false;
    int keptFirst_ = 0; // the first of the rows the grid last kept in the window: those in view
};

} // namespace wy::widgets
