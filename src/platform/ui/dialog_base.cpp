#include "platform/ui/dialog_base.h"

#include "platform/ui/ending_object.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace wy::ui {

bool isPressButton(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget);
}

namespace {

// Sets a flag while a key press meant for a widget of the dialog is handled,
// from the moment the application sees it until control is back in the event
// loop. A filter of its own: dialogs filter their controls' events themselves.
class KeyPressWatch : public QObject {
public:
    KeyPressWatch(QDialog* dialog, bool& flag) : QObject(dialog), dialog_(dialog), flag_(flag) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !flag_ && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == dialog_) {
            flag_ = true;
            QTimer::singleShot(0, this, [this] { flag_ = false; });
        }
        return false;
    }

private:
    QDialog* dialog_;
    bool& flag_;
};

} // namespace

// Qt draws focus frames only in a window marked as driven by the keyboard,
// and marks it only when Tab or a shortcut moves the focus. The dialogs'
// own walks (Enter to the next field) set the focus from a key's handler, so
// a focus change while one of this dialog's key presses is handled marks it.
DialogBase::DialogBase(QWidget* parent) : QDialog(parent)
{
    keyPressWatch_ = new KeyPressWatch(this, inKeyPress_);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (inKeyPress_ && now && now->window() == this)
            setAttribute(Qt::WA_KeyboardFocusChange);
    });
}

// QDialog's destructor hides the dialog, which moves the focus and ends the
// edits of its fields: the window's own code must not hear of it.
DialogBase::~DialogBase()
{
    endConnectionsTo(this);
}

void DialogBase::setVisible(bool visible)
{
    // Without the customize hint a window manager decorates a dialog as it
    // likes, with buttons to minimise and maximise it.
    const bool fixed = minimumSize() == maximumSize();
    const Qt::WindowFlags flags = windowFlags();
    if (visible && isWindow() && fixed && !(flags & Qt::CustomizeWindowHint)) {
        setWindowFlags((flags & ~Qt::WindowMinMaxButtonsHint) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    // The newest application filter sees a key first: the watch goes in
    // after the dialog's own walks, which take the keys they handle.
    if (visible)
        qApp->installEventFilter(keyPressWatch_);
    QDialog::setVisible(visible);
}

void DialogBase::setFixedInnerSizeTwips(int widthTwips, int heightTwips)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsScale::of(this).toPixels(QRect(0, 0, widthTwips, heightTwips)).size());
}

void DialogBase::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (enter && mods == Qt::NoModifier && isPressButton(button) && button->isEnabled() && !event->isAutoRepeat()) {
        button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace wy::ui
