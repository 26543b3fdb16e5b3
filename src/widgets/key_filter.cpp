#include "widgets/key_filter.h"

#include "platform/text/gbk.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <algorithm>

namespace wy::widgets {

namespace {

bool isDigit(int key)
{
    return key >= '0' && key <= '9';
}

QString characterOf(int key)
{
    const char32_t code = char32_t(key);
    return QString::fromUcs4(&code, 1);
}

// The rule of the field's type. May move the caret or drop the sign, as the
// number boxes do for "-" and "+".
bool passesTypeRule(QWidget* control, int key)
{
    const std::optional<int> type = tagType(control);
    if (!type)
        return true;
    switch (*type) {
    case 7: // date
        return isDigit(key) || key == '-';
    case TagTime: return isDigit(key) || key == ':';
    case TagDigitsOnly: return isDigit(key);
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: { // whole numbers 2, 3; with decimals 4, 5, 6 (money)
        const QString text = entryText(control);
        if (isDigit(key))
            return true;
        if (key == '.')
            return *type >= 4 && !text.contains(u'.');
        if (key == '-') {
            if (text.contains(u'-'))
                return false;
            selectEntryText(control, 0, 0); // the sign goes in front
            return true;
        }
        if (key == '+' && text.contains(u'-'))
            setEntryText(control, text.mid(1));
        return false;
    }
    default: return true;
    }
}

// A text box never holds more GBK bytes than its MaxLength: the inserted text
// takes the place of the selection (or of nothing).
bool fitsByteLimit(const QWidget* control, const QString& inserted, bool replacesSelection)
{
    const int limit = MaxLength(control);
    if (!isTextBox(control) || limit <= 0)
        return true;
    const int replaced = replacesSelection ? text::gbkLength(selectedEntryText(control)) : 0;
    return text::gbkLength(entryText(control)) - replaced + text::gbkLength(inserted) <= limit;
}

// Whether pasted text leaves a value of the field's type: the characters of
// the type only, at most one sign (in front) and one decimal point.
bool pasteKeepsType(const QWidget* control, const QString& pasted)
{
    const std::optional<int> type = tagType(control);
    if (!type)
        return true;
    const auto only = [&pasted](auto allowed) { return std::all_of(pasted.begin(), pasted.end(), allowed); };
    const auto digit = [](QChar c) { return isDigit(c.unicode()); };
    switch (*type) {
    case 7: return only([&](QChar c) { return digit(c) || c == u'-'; });
    case TagTime: return only([&](QChar c) { return digit(c) || c == u':'; });
    case TagDigitsOnly: return only(digit);
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
        const QString result = textAfterInsert(control, pasted);
        const bool decimals = *type >= 4;
        return only([&](QChar c) { return digit(c) || c == u'-' || (decimals && c == u'.'); })
            && result.count(u'.') <= 1 && result.count(u'-') <= 1 && result.lastIndexOf(u'-') <= 0;
    }
    default: return true;
    }
}

// Control codes other than the paste key insert nothing: Ctrl+A, Ctrl+C,
// Ctrl+Z and the rest do what the box does with them.
bool insertsNothing(int key)
{
    return key < 0x20 && key != KeyPaste;
}

int checkKey(QWidget* control, int key, const QString& inserted)
{
    if (key == KeyBackspace || key == KeyEnter || insertsNothing(key))
        return key;
    const bool fitsType = key == KeyPaste ? pasteKeepsType(control, inserted) : passesTypeRule(control, key);
    if (!fitsType)
        return 0;
    return fitsByteLimit(control, inserted, true) ? key : 0;
}

// The character code a key press gives, as the key rules read it:
// Ctrl+A … Ctrl+Z give 1 … 26; keys that type nothing, and Backspace, Enter,
// Tab and Escape, give 0 and are left alone.
int keyCodeOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return event->key() - Qt::Key_A + 1;
    const QString text = event->text();
    if (text.isEmpty() || mods != Qt::NoModifier)
        return 0;
    const char32_t code = text.toUcs4().value(0);
    return code < 0x20 || code == 0x7f ? 0 : int(code);
}

bool isPasteKey(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Paste)
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
}

class KeyFilter : public QObject {
public:
    static KeyFilter& instance()
    {
        static KeyFilter* filter = new KeyFilter(qApp);
        return *filter;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* control = controlOf(watched);
        if (!control)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: return dropsKey(control, static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod: filterCommit(control, static_cast<QInputMethodEvent*>(event)); return false;
        case QEvent::ContextMenu:
            return isTextBox(control)
                && runContextMenu(control, static_cast<QWidget*>(watched), static_cast<QContextMenuEvent*>(event));
        case QEvent::MouseButtonRelease: return dropsSelectionPaste(control, static_cast<QMouseEvent*>(event));
        default: return false;
        }
    }

private:
    using QObject::QObject;

    // The viewport of a multi-line box reports for its box.
    static QWidget* controlOf(QObject* watched)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && !isEntryControl(widget))
            widget = qobject_cast<QPlainTextEdit*>(widget->parentWidget());
        return widget;
    }

    static bool dropsKey(QWidget* control, QKeyEvent* event)
    {
        const int key = isPasteKey(event) ? KeyPaste : keyCodeOf(event);
        return key != 0 && CheckKeyPress(control, key) == 0;
    }

    // Input-method text counts character by character, as if each were typed:
    // what fits gets in, the rest is dropped.
    static void filterCommit(QWidget* control, QInputMethodEvent* event)
    {
        const QString commit = event->commitString();
        if (commit.isEmpty())
            return;
        QString accepted;
        for (char32_t code : commit.toUcs4()) {
            const QString character = characterOf(int(code));
            if (checkKey(control, int(code), accepted + character) != 0)
                accepted += character;
        }
        if (accepted != commit)
            event->setCommitString(accepted, event->replacementStart(), event->replacementLength());
    }

    // The box's own menu; a paste from it that broke the limit is taken back.
    static bool runContextMenu(QWidget* control, QWidget* receiver, QContextMenuEvent* event)
    {
        QMenu* menu = nullptr;
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            menu = edit->createStandardContextMenu();
        else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
            menu = box->createStandardContextMenu(box->viewport()->mapFrom(receiver, event->pos()));
        if (!menu)
            return false;
        QPointer<QWidget> guard(control);
        const int before = text::gbkLength(entryText(control));
        menu->exec(event->globalPos());
        delete menu;
        if (guard && text::gbkLength(entryText(guard)) > before && !fitsByteLimit(guard, QString(), false))
            undoLastEdit(guard);
        return true;
    }

    // The X11 selection is pasted by releasing the middle button.
    static bool dropsSelectionPaste(QWidget* control, QMouseEvent* event)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection() || isLocked(control))
            return false;
        return !fitsByteLimit(control, clipboard->text(QClipboard::Selection), false);
    }

    static void undoLastEdit(QWidget* control)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->undo();
        else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
            box->undo();
    }
};

} // namespace

int CheckKeyPress(QWidget* control, int key)
{
    return checkKey(control, key, key == KeyPaste ? QGuiApplication::clipboard()->text() : characterOf(key));
}

void installKeyFilter(QWidget* control)
{
    KeyFilter& filter = KeyFilter::instance();
    control->installEventFilter(&filter);
    if (!isTextBox(control))
        return;
    control->setAcceptDrops(false);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        area->viewport()->installEventFilter(&filter);
        area->viewport()->setAcceptDrops(false);
    }
}

} // namespace wy::widgets
