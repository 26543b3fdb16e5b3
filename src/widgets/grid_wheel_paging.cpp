/*
 * One event filter, shared by the grids it is installed on, turns a plain single wheel notch over
 * a viewport into a page step of the vertical scroll bar and lets other events through.
 */
#include "widgets/grid_wheel_paging.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace wy::widgets {

namespace {

constexpr int OneNotch = 120;

class WheelPagingFilter : public QObject {
public:
    static WheelPagingFilter& instance()
    {
        // Made on first use, so the application object must exist by then; as its child, the
        // filter is deleted with it.
        static WheelPagingFilter* filter = new WheelPagingFilter(qApp);
        return *filter;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        // The watched object is the viewport; its parent is the scroll area that owns the scroll
        // bar.
        auto* grid = qobject_cast<QAbstractScrollArea*>(watched->parent());
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!grid || !grid->hasFocus() || wheel->modifiers() != Qt::NoModifier || wheel->buttons() != Qt::NoButton
            || wheel->angleDelta().x() != 0)
            return false;
        const int delta = wheel->angleDelta().y();
        // Exactly -120 or 120 turns a page; 240, or a fine-grained wheel's 30, is left to the
        // grid.
        if (delta != OneNotch && delta != -OneNotch)
            return false;
        // The page replaces the grid's own few lines, so that one notch moves
        // exactly one page.
        grid->verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderPageStepAdd
                                                           : QAbstractSlider::SliderPageStepSub);
        return true;
    }

private:
    using QObject::QObject;
};

} // namespace

void installWheelPaging(QAbstractScrollArea* grid)
{
    // Installing twice on one grid still turns one page a notch, since Qt keeps a filter object
    // only once per watched object.
    grid->viewport()->installEventFilter(&WheelPagingFilter::instance());
}

} // namespace wy::widgets
