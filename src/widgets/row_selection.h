#pragma once
// The rows an operator marked in a grid bound to a recordset, held as the
// recordset's bookmarks so that they name the same rows wherever the grid
// scrolls. A window may refuse a change of the marks (for example while a
// row is being edited): the grid then shows the marks as they were. Reading
// the rows again drops the marks, since a requery's rows are new rows.
#include "platform/db/recordset.h"

#include <QObject>
#include <functional>
#include <vector>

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
    using Guard = std::function<bool(const std::vector<db::Bookmark>& next)>;
    void setGuard(Guard guard) { guard_ = std::move(guard); }

    // In the order of the rows.
    const std::vector<db::Bookmark>& bookmarks() const { return marks_; }
    bool isSelected(db::Bookmark bookmark) const;
    int count() const { return int(marks_.size()); }

    // Marks exactly these rows (the guard is asked); false when refused.
    bool select(const std::vector<db::Bookmark>& bookmarks);
    bool clear() { return select({}); }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewSelectionChanged();
    void showMarks();
    std::vector<db::Bookmark> marksOfView() const;
    // The marks a Shift move or click makes: those made before the range was
    // begun (unless a plain Shift+click starts afresh) and the rows from where
    // it was begun to the current row, however far apart they lie.
    std::vector<db::Bookmark> marksOfRange() const;
    std::vector<db::Bookmark> inRowOrder(std::vector<int> rows) const;
    // Marks exactly the list's rows (the guard is asked); false when refused.
    bool markRows(std::vector<int> rows);

    GridView* view_;
    const QObject* viewport_; // compared only: the filter may see it while the view is taken down
    RecordsetTableModel* model_;
    Guard guard_;
    std::vector<db::Bookmark> marks_;
    bool showing_ = false;
    // The grid holds only a window of the rows, so a range is kept here.
    Qt::KeyboardModifiers lastModifiers_; // of the last key or click in the grid
    bool lastWasClick_ = false;
    db::Bookmark anchor_;                     // the row where the range begins
    std::vector<db::Bookmark> marksAtAnchor_; // the marks when it was begun
};

} // namespace wy::widgets
