#pragma once
// The rows an operator marked in a grid bound to a recordset, held as runs of
// the recordset's bookmarks so that they name the same rows wherever the grid
// scrolls, and marking every row of a list of any length holds one run. A window may refuse a change of the marks (for
// example while a row is being edited): the grid then shows the marks as they were. A list requeried or opened again
// drops the marks, since its rows are new rows; one read again by itself keeps them on their rows.
#include "platform/db/bookmark_set.h"

#include <QObject>
#include <cstdint>
#include <functional>

class QItemSelection;

namespace wy::widgets {

class GridView;
class RecordsetTableModel;

class RowSelection : public QObject {
    Q_OBJECT
public:
    // The view is set to show the model (when it does not yet); its selection
    // becomes whole rows, several at a time.
    RowSelection(GridView* view, RecordsetTableModel* model);

    // Asked before the marks change, with the marks they would become; false keeps the old ones.
    using Guard = std::function<bool(const db::BookmarkSet& next)>;
    void setGuard(Guard guard) { guard_ = std::move(guard); }

    const db::BookmarkSet& marks() const { return marks_; }
    bool isSelected(db::Bookmark bookmark) const { return marks_.contains(bookmark); }
    // The rows marked.
    long long count() const;

    // Marks exactly these rows (the guard is asked); false when refused.
    bool select(db::BookmarkSet marks);
    bool clear() { return select({}); }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewSelectionChanged();
    void showMarks();
    db::BookmarkSet marksOfView() const;
    // The marks a Shift move or click makes: those made before the range was
    // begun (unless a plain Shift+click starts afresh) and the rows from where
    // it was begun to the current row, however far apart they lie.
    db::BookmarkSet marksOfRange() const;
    // The list's rows from first to last as marks; none when out of the records.
    db::BookmarkSet rowsBetween(int first, int last) const;

    GridView* view_;
    const QObject* viewport_; // compared only: the filter may see it while the view is taken down
    RecordsetTableModel* model_;
    Guard guard_;
    db::BookmarkSet marks_;
    std::uint64_t naming_ = 0; // the naming of the rows the marks are bookmarks of
    bool showing_ = false;
    // The grid holds only a window of the rows, so a range is kept here.
    Qt::KeyboardModifiers lastModifiers_; // of the last key or click in the grid
    bool lastWasClick_ = false;
    db::Bookmark anchor_;           // the row where the range begins
    db::BookmarkSet marksAtAnchor_; // the marks when it was begun
};

} // namespace wy::widgets
