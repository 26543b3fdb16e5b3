#pragma once
// In-cell editing: a window's own editor control (a text box, a list, a date
// box) is laid over a grid cell and follows it while the grid scrolls. Enter
// and the editor losing the focus commit, Esc cancels; either way the editor
// is hidden again and the window decides what the value means. The editor is
// not owned: windows keep their editors for their life, as designed. The
// host is the view's: it ends when the view starts to end.
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

class QWidget;

namespace wy::widgets {

class GridView;

class OverlayEditorHost : public QObject {
    Q_OBJECT
public:
    explicit OverlayEditorHost(GridView* view);

    // Lays the editor over the target cell, shows it and gives it the focus.
    // A running edit is committed first.
    void edit(QWidget* editor, const QModelIndex& target);
    bool isEditing() const { return editor_ != nullptr; }
    QWidget* editor() const { return editor_; }
    QModelIndex target() const { return target_; }
    // Ends the edit; commit() emits committed, cancel() cancelled.
    void commit();
    void cancel();
    // For a window whose default and cancel buttons own Enter and Esc: the
    // editor lets both keys go on to the window instead of ending the edit.
    void passEnterAndEsc() { passEnterAndEsc_ = true; }
    // Save in this editor, where a value is being typed: Enter ends the edit.
    void endOnEnter(QWidget* editor) { endOnEnter_.push_back(editor); }
    // A scroll of the grid writes the editor back and closes it, instead of
    // carrying it along with its cell.
    void commitOnScroll();

signals:
    void committed(const QModelIndex& target, QWidget* editor);
    void cancelled(const QModelIndex& target, QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void finish(bool commit);
    bool holds(const QWidget* widget) const;

    GridView* view_;
    QPointer<QWidget> editor_;
    QPersistentModelIndex target_;
    bool passEnterAndEsc_ = false;
    QList<QPointer<QWidget>> endOnEnter_;
};

} // namespace wy::widgets
