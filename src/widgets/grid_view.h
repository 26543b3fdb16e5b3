#pragma once
// The one grid view of the program, over a RecordsetTableModel or a
// FlexGridModel (or any table model): column widths and row heights in
// twips from the model, wheel paging, the selection kinds of the flex grids,
// Enter and Delete on a row reported as signals, and the grid's current row
// kept in step with a bound recordset's current row. Tab leaves the grid for
// the next control; a width the operator gives a column lasts while the grid
// shows that column, through every requery and reformatting. A bound list's
// column is never narrower than its caption, and grows (by half at most) to
// show the values in its first rows whole. A bound list is given to Qt a
// window of rows at a time (see RecordsetTableModel), which the grid moves
// along as it scrolls, under a scroll bar of its own over all the rows; every
// row this grid takes or gives is a row of the whole list.
#include "widgets/read_ahead_screens.h"

#include <QTableView>
#include <map>

class QScrollBar;

namespace wy::widgets {

class FlexGridModel;
class RecordsetTableModel;

class GridView : public QTableView {
    Q_OBJECT
public:
    enum class SelectionKind { Cell, ByRow, ByColumn };

    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    void setModel(QAbstractItemModel* model) override;
    void setSelectionKind(SelectionKind kind);
    // A list that is read, not edited: one whole row selected at a time.
    void makeReadOnlyRowList();

    int columnWidthTwips(int column) const;
    void setColumnWidthTwips(int column, int twips); // 0 hides the column
    void setRowHeightTwips(int row, int twips);      // 0 hides the row
    // Every row at least this high; rows keep this height unless set otherwise.
    void setMinimumRowHeightTwips(int twips);
    void setHeaderHeightTwips(int twips);

    int currentRow() const;      // -1 when none
    void setCurrentRow(int row); // selects the whole row when rows are selected
    int topRow() const;          // the first row shown
    void setTopRow(int row);
    int visibleRowCount() const; // whole rows that fit the viewport
    // The width the column's values need in a screenful of rows from the top
    // row, the grid line included: fitting a column never reads the whole list.
    int shownValuesWidth(int column) const;

    // Reapplies the sizes the model gives (done on every reset of the model).
    void applyModelSizes();
    // Columns of a bound list widen (up to half again their designed width)
    // when the values shown need it; a flex grid's columns keep their designed
    // widths unless asked to widen as well.
    void setWidensFlexColumns(bool widens) { widensFlexColumns_ = widens; }

signals:
    void currentRowChanged(int row);
    void enterPressed(int row);
    void deletePressed(int row);
    // A frame of the rows is painted: work that waits for the first screen follows it.
    void framePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumnSize(int column);
    void applyRowSize(int row);
    void applyFlexHeaders();
    void linkRecordset(RecordsetTableModel* model);
    // Shows a bound list's rows through row, before it is counted.
    void showListRowsThrough(int row);
    // Makes the rows a key moving down may reach known, before the list is counted.
    void showRowsTheKeyReaches(const QKeyEvent& event);
    static bool goesToLastRow(const QKeyEvent& event);
    // Whether the key moves the current cell up or down, or to an end.
    static bool isMovingKey(const QKeyEvent& event);
    QString columnKey(int column) const;
    int fittedWidth(int column, int designed) const;
    RecordsetTableModel* recordModel() const;
    // The list's row of a row of the view's model, and the index of a list's row (invalid out of the window).
    int listRowOf(int modelRow) const;
    QModelIndex indexOfListRow(int row, int column) const;
    int listRowCount() const;
    // Moves a bound list's window along with what the view shows.
    void followScroll();
    void syncListBar();
    // Shows the rows at a place of the list's bar, or the nearest the list
    // shows without waiting where those are not known yet.
    void scrollListTo(int place);
    // The last rows read from the end for Ctrl+End: as far up as the grid
    // reads ahead of its screen, so that the frame after it reads no keys above them.
    int lastRowsToRead(const RecordsetTableModel& records) const;
    // After a frame of a bound list, once the events waiting are handled:
    // the screens beside the one shown are read (ReadAheadScreens), so that
    // the next page up or down paints rows already read.
    void readAheadWhenIdle();
    // Rows read ahead apart the way the grid moves: a few of the reader's
    // pages, so that its first reads (a server plans a statement anew for
    // each of its first runs) are done before the keys reach them.
    static constexpr int RowsReadAheadApart = 256;
    // The screens read ahead each way after a frame.
    int screensReadAhead(const RecordsetTableModel& records) const;

    int minimumRowHeightTwips_ = -1;
    bool applyingSizes_ = false;
    bool widensFlexColumns_ = false;
    bool followingScroll_ = false;
    bool readAheadPending_ = false;
    bool endOnceCounted_ = false; // Ctrl+End pressed before the list was counted
    ReadAheadScreens readAheadScreens_;
    QScrollBar* listBar_ = nullptr;         // over all of a bound list's rows, laid over the view's own bar
    std::map<QString, int> operatorWidths_; // pixels, by columnKey
};

// Turns a grid's drawing off for its life and back on at its end, whatever
// path leaves the scope; a flex grid model also gathers its changes until then.
// Guards nest.
class RedrawGuard {
public:
    explicit RedrawGuard(GridView* view);
    ~RedrawGuard();
    RedrawGuard(const RedrawGuard&) = delete;
    RedrawGuard& operator=(const RedrawGuard&) = delete;

private:
    GridView* view_;
    FlexGridModel* flex_;
    bool wasEnabled_;
};

} // namespace wy::widgets
