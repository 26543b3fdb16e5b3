/*
 * Colours a control while it has the focus and gives its colours back afterwards. One event
 * filter, shared by the controls it is installed on, sees their focus events and calls FocusColor
 * or UnfocusColor, which work through a single saved pair. A property on the control records that
 * it is coloured, so saving and restoring stay paired even when the focus leaves for a pop-up or
 * another window.
 */
#include "widgets/focus_colours.h"

#include "widgets/entry_text.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace wy::widgets {

namespace {

// One pair for the whole program: a control always loses the focus before
// the next one gets it.
struct SavedColours {
    QColor back;
    QColor fore;
};

SavedColours& savedColours()
{
    static SavedColours colours;
    return colours;
}

void paint(QWidget* control, const QColor& back, const QColor& fore)
{
    QPalette palette = control->palette();
    // Both groups are set so that the colour holds while the window is inactive; an invalid colour
    // leaves its role as it was.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (back.isValid())
            palette.setColor(group, control->backgroundRole(), back);
        if (fore.isValid())
            palette.setColor(group, control->foregroundRole(), fore);
    }
    control->setPalette(palette);
}

constexpr char ColouredProperty[] = "wyFocusColoured";

class FocusColourFilter : public QObject {
public:
    static FocusColourFilter& instance()
    {
        // Made at the first call, which has to come after the QApplication exists, as that becomes
        // its parent.
        static FocusColourFilter* filter = new FocusColourFilter(qApp);
        return *filter;
    }

    // Switching to another window or a pop-up menu for a while leaves the
    // field coloured; coming back does not colour it (and select it) again.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(watched);
        const bool coloured = control->property(ColouredProperty).toBool();
        if (event->type() == QEvent::FocusIn && !coloured) {
            FocusColor(control);
            control->setProperty(ColouredProperty, true);
        } else if (event->type() == QEvent::FocusOut && coloured) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                UnfocusColor(control);
                control->setProperty(ColouredProperty, false);
            }
        }
        // The control still handles the event itself.
        return false;
    }

private:
    using QObject::QObject;
};

} // namespace

void FocusColor(QWidget* control)
{
    const QPalette& palette = control->palette();
    // Saved before painting: a second call without UnfocusColor between would save the focus
    // colour as the control's own.
    savedColours() = {palette.color(QPalette::Active, control->backgroundRole()),
                      palette.color(QPalette::Active, control->foregroundRole())};
    selectTrimmedText(control);
    paint(control, focusBackColor, QColor());
}

void UnfocusColor(QWidget* control)
{
    paint(control, savedColours().back, savedColours().fore);
}

void installFocusColours(QWidget* control)
{
    control->installEventFilter(&FocusColourFilter::instance());
}

} // namespace wy::widgets
