/*
 * Moves the focus between a window's controls by numeric codes and holds it back while a changed
 * field fails its check. An event filter on the whole application sees keys, clicks and shortcuts
 * before the widgets do; returning true swallows the event. Enter, Up and Down lead to MoveFocus,
 * which validates and then follows codes through GetControlByCode. Tab, mouse and shortcuts go on
 * to Qt unless ValidateField refuses. The DataChanged property ties it together: edits set it, and
 * a passed check clears it.
 */
#include "widgets/field_navigation.h"

#include "platform/ui/dialog_base.h"
#include "platform/ui/dialogs.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QWindow>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::widgets {

namespace {

// Codes can form a ring of hidden controls, such as 101 to 102 and back to 101; the limit ends
// such a walk.
constexpr int MaxSteps = 100;

// The widget a click on target gives the focus to, as the toolkit chooses it.
QWidget* clickFocusTarget(QWidget* target)
{
    for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            while (w->focusProxy())
                w = w->focusProxy();
            return w;
        }
    }
    return nullptr;
}

// The signals also fire when the program sets the text, so a freshly filled form counts as changed
// until ClearDataChanged runs. Pick-only combos and other kinds of control get no connection, so
// something else must set their mark.
void markChangedOnEdit(QWidget* control)
{
    const auto mark = [control] { setDataChanged(control, true); };
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        QObject::connect(edit, &QLineEdit::textChanged, control, mark);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        QObject::connect(box, &QPlainTextEdit::textChanged, control, mark);
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        QObject::connect(combo, &QComboBox::editTextChanged, control, mark);
}

} // namespace

FieldNavigator::FieldNavigator(QWidget* window, int messageFrom)
    : QObject(window), window_(window), messageFrom_(messageFrom)
{
    // Filtering at the application lets the navigator see events meant for child widgets too, but
    // also those of other windows, which eventFilter has to sort out.
    qApp->installEventFilter(this);
}

// The controls are kept as plain pointers, so they must outlive their use here. Where code ranges
// overlap, the array added first wins.
void FieldNavigator::addControls(int firstCode, std::vector<QWidget*> controls, ArrayKind kind, int width)
{
    if (kind == ArrayKind::Entry)
        std::for_each(controls.begin(), controls.end(), markChangedOnEdit);
    arrays_.push_back({firstCode, width, kind, std::move(controls)});
}

// The result points into arrays_, so it must not be kept across a call of addControls, which can
// move the elements.
const FieldNavigator::ControlArray* FieldNavigator::arrayOf(const QWidget* control) const
{
    for (const ControlArray& array : arrays_) {
        if (std::find(array.controls.begin(), array.controls.end(), control) != array.controls.end())
            return &array;
    }
    return nullptr;
}

// The focus may sit on an inner widget, such as the line edit of an editable combo; climbing the
// parents finds the control that was registered.
QWidget* FieldNavigator::arrayControlAt(QWidget* widget) const
{
    for (QWidget* w = widget; w && w != window_; w = w->parentWidget()) {
        if (arrayOf(w))
            return w;
    }
    return nullptr;
}

bool FieldNavigator::ValidateField(QWidget* control)
{
    const ControlArray* array = arrayOf(control);
    if (!array || array->kind != ArrayKind::Entry || !DataChanged(control))
        return true;
    if (check_ && !check_(control)) {
        // The check may have changed the mark while it ran; setting it again makes the next
        // attempt to leave check the field once more.
        setDataChanged(control, true);
        return false;
    }
    // Comes after the check because a check that trims the text fires the change signal and sets
    // the mark again.
    ClearDataChanged();
    return true;
}

void FieldNavigator::ClearDataChanged()
{
    for (const ControlArray& array : arrays_) {
        if (array.kind == ArrayKind::Entry) {
            for (QWidget* control : array.controls)
                setDataChanged(control, false);
        }
    }
}

// With firstCode 100, width 100 and five controls, code 103 gives the fourth control and 150 gives
// nothing without a message. A code of 250 that lies in no array shows the message if messageFrom_
// is 250 or less.
FieldNavigator::Found FieldNavigator::GetControlByCode(int code)
{
    if (code == NoNeighbour)
        return {};
    const auto array = std::find_if(arrays_.begin(), arrays_.end(), [code](const ControlArray& a) {
        return code >= a.firstCode && code < a.firstCode + a.width;
    });
    if (array == arrays_.end()) {
        if (code >= messageFrom_)
            ui::msgBox(u"不存在该控件种类!"_s);
        return {};
    }
    const std::size_t index = std::size_t(code - array->firstCode);
    if (index >= array->controls.size())
        return {};
    QWidget* control = array->controls[index];
    // isVisibleTo asks whether the control would show once the window does, so this also works
    // before the window is shown. The control is still returned, because MoveFocus needs it to
    // read the next code.
    if (!control->isVisibleTo(window_) || !control->isEnabled())
        return {control, false};
    control->setFocus(Qt::OtherFocusReason);
    if (selectsText_ && isTextBox(control))
        selectTrimmedText(control);
    return {control, true};
}

// If 101 leads to a hidden 102 and that to 103, the first step finds 102 without focusing it,
// takes its neighbour's code, and the second step focuses 103. The direction stays the same
// throughout. With singleStep_ the walk ends at 102 and the focus stays put.
void FieldNavigator::MoveFocus(QWidget* control, MoveWord word)
{
    if (!ValidateField(control))
        return;
    const auto neighbour = [word](const QWidget* c) {
        return word == MoveWord::Up ? HelpContextID(c) : WhatsThisHelpID(c);
    };
    int code = neighbour(control);
    for (int step = 0; step < MaxSteps && code != NoNeighbour; ++step) {
        const Found found = GetControlByCode(code);
        if (!found.control || found.focused || singleStep_)
            return;
        code = neighbour(found.control);
    }
}

// A focus change away from a changed field that fails its check is refused
// before it happens, so that the click or key that asked for it does nothing.
bool FieldNavigator::leavingFails(QWidget* target)
{
    QWidget* control = arrayControlAt(window_->focusWidget());
    // A target inside the control, such as a combo's own line edit, does not count as leaving, and
    // a click that gives no widget the focus has no target.
    if (!control || !target || target == control || control->isAncestorOf(target) || !checkedOnLeaving(control))
        return false;
    return !ValidateField(control);
}

// Asked for Tab, mouse and shortcuts; MoveFocus calls ValidateField directly, so fields in
// moveOnly_ are still checked there.
bool FieldNavigator::checkedOnLeaving(QWidget* control) const
{
    return std::find(moveOnly_.begin(), moveOnly_.end(), control) == moveOnly_.end();
}

// Up and Down, and Left and Right as them, reach the list as its own Up and
// Down, which choose the previous or next item as a pick does.
bool FieldNavigator::stepList(QWidget* control, int key)
{
    auto* list = qobject_cast<QComboBox*>(control);
    if (!list || list->isEditable())
        return false;
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    QKeyEvent step(QEvent::KeyPress, back ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    // The event sent below passes through this same application filter. The flag makes eventFilter
    // let it through to the list; otherwise it would come back here without end.
    const QScopedValueRollback stepping(steppingList_, true);
    QCoreApplication::sendEvent(list, &step);
    // True even when the list is at its first or last item, so the key never moves the focus off a
    // pick-only list.
    return true;
}

bool FieldNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (!window_ || steppingList_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A key reaches the native window object before the widget, and the cast skips that first
        // delivery so the key is handled once. Comparing windows leaves out keys typed in a popup
        // or another dialog.
        QWidget* control = widget && widget->window() == window_ ? arrayControlAt(window_->focusWidget()) : nullptr;
        if (!control)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tested before the modifiers, since Backtab normally arrives with Shift held. On success
        // Qt moves the focus itself.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return checkedOnLeaving(control) && !ValidateField(control);
        // The keypad modifier is not in this mask, so Enter on the number pad works like Return.
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ui::isPressButton(control))
                return false; // the dialog presses the button
            MoveFocus(control, MoveWord::Enter);
            return true;
        // A pick-only list chooses with them, as a list does; Enter moves on from it.
        case Qt::Key_Down:
            if (!stepList(control, key->key()))
                MoveFocus(control, MoveWord::Down);
            return true;
        case Qt::Key_Up:
            if (!stepList(control, key->key()))
                MoveFocus(control, MoveWord::Up);
            return true;
        case Qt::Key_Left:
        // Controls other than a pick-only list give false here, so the arrows still move the caret
        // in a text box.
        case Qt::Key_Right: return stepList(control, key->key());
        default: return false;
        }
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The native window gets the press first, before the widget under it can take the focus.
        // Its position is relative to the window, as childAt needs.
        if (watched != window_->windowHandle())
            return false;
        return leavingFails(clickFocusTarget(window_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())));
    case QEvent::Shortcut: {
        // Qt sends this event to the object that owns the shortcut; when that is a widget, such as
        // a button with a mnemonic, it is taken as the one about to get the focus.
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == window_ && leavingFails(widget);
    }
    default: return false;
    }
}

} // namespace wy::widgets
