#include "platform/ui/dialog_base.h"

#include "platform/ui/twips.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace wy::ui {

bool isPressButton(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget);
}

DialogBase::DialogBase(QWidget* parent) : QDialog(parent)
{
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
