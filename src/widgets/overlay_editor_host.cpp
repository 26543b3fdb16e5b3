#include "widgets/overlay_editor_host.h"

#include "widgets/grid_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace wy::widgets {

OverlayEditorHost::OverlayEditorHost(GridView* view) : QObject(view), view_(view)
{
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &OverlayEditorHost::place);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &OverlayEditorHost::place);
    view->viewport()->installEventFilter(this);
}

void OverlayEditorHost::edit(QWidget* editor, const QModelIndex& target)
{
    if (editor_)
        commit();
    if (!editor || !target.isValid())
        return;
    editor_ = editor;
    target_ = target;
    if (editor->parentWidget() != view_->viewport())
        editor->setParent(view_->viewport());
    editor->installEventFilter(this);
    place();
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
}

void OverlayEditorHost::commit()
{
    finish(true);
}

void OverlayEditorHost::cancel()
{
    finish(false);
}

// The editor or a widget of its own, its drop-down (a window of its own) included.
bool OverlayEditorHost::holds(const QWidget* widget) const
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == editor_)
            return true;
    return false;
}

void OverlayEditorHost::commitOnScroll()
{
    for (QScrollBar* bar : {view_->verticalScrollBar(), view_->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &OverlayEditorHost::commit);
}

void OverlayEditorHost::finish(bool commit)
{
    if (!editor_)
        return;
    QWidget* editor = editor_;
    const QModelIndex target = target_;
    editor_ = nullptr;
    target_ = QPersistentModelIndex();
    editor->removeEventFilter(this);
    const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
    editor->hide();
    if (hadFocus)
        view_->setFocus(Qt::OtherFocusReason);
    if (commit)
        emit committed(target, editor);
    else
        emit cancelled(target, editor);
}

void OverlayEditorHost::place()
{
    if (!editor_)
        return;
    if (!target_.isValid()) {
        cancel();
        return;
    }
    const QRect cell = view_->visualRect(target_);
    editor_->setGeometry(cell);
    editor_->setVisible(cell.isValid() && view_->viewport()->rect().intersects(cell));
}

bool OverlayEditorHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    if (watched != editor_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (passEnterAndEsc_ && !(enter && endOnEnter_.contains(editor_)))
            return false;
        if (key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        if (enter) {
            commit();
            return true;
        }
        // A locked text box leaves what is typed into it; passed on to the
        // grid behind, its search by first letters would move the edit to
        // another cell, where the rest of the typing lands.
        const auto* box = qobject_cast<QLineEdit*>(editor_);
        return box && box->isReadOnly() && !key->text().isEmpty() && key->text().at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }
    case QEvent::FocusOut:
        // A list's own drop-down takes the focus without ending the edit, as
        // it opens and, the first time, into its list.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !holds(QApplication::focusWidget()))
            commit();
        return false;
    default: return false;
    }
}

} // namespace wy::widgets
