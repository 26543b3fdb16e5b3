/*
 * Puts an event filter on a combo box's view that answers a plain Down or Up itself while nothing
 * is chosen or highlighted, and leaves other events to Qt.
 */
#include "widgets/list_popup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace wy::widgets {

namespace {

// Watches the list's view; a child of the list, so it ends with it.
class ChosenItemStart : public QObject {
public:
    explicit ChosenItemStart(QComboBox* list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) || (key->modifiers() & Qt::AltModifier))
            return false;
        QAbstractItemView* view = list_->view();
        if (watched != view || list_->currentIndex() >= 0 || list_->count() == 0
            || view->selectionModel()->hasSelection())
            return false;
        // Returning true after this keeps the view from handling the key too and moving on to the
        // second row.
        view->setCurrentIndex(list_->model()->index(0, list_->modelColumn(), list_->rootModelIndex()));
        return true;
    }

private:
    QComboBox* list_;
};

} // namespace

void startListAtChosenItem(QComboBox* list)
{
    // The filter watches the view the list has now, so a view of the caller's own must be set
    // before this call.
    list->view()->installEventFilter(new ChosenItemStart(list));
}

} // namespace wy::widgets
