/*
 * Creates text boxes and gives line edits, multi-line boxes and combo boxes one set of text
 * functions. The functions sort controls out by qobject_cast at run time, with lineEditOf folding
 * an editable combo into the line edit case. A pick-only combo has no line edit, so it needs a
 * branch of its own or falls through to the default result. No state is kept here; the widgets
 * hold it all.
 */
#include "widgets/entry_text.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace wy::widgets {

namespace {

// The line edit that holds the text: the box itself or an editable combo's.
QLineEdit* lineEditOf(const QWidget* control)
{
    // The const_cast lets const readers and the functions that change the text share this one
    // lookup.
    if (auto* edit = qobject_cast<QLineEdit*>(const_cast<QWidget*>(control)))
        return edit;
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

QLineEdit* newTextBox(QWidget* parent)
{
    return new QLineEdit(parent);
}

// box and the pointer of its kind name the same widget, so it must be deleted once at most; a
// parent, when given, owns it.
TextBox newTextBox(bool multiLine, QWidget* parent)
{
    if (!multiLine) {
        QLineEdit* box = newTextBox(parent);
        return {box, box, nullptr};
    }
    QPlainTextEdit* box = newMultiLineBox(parent);
    return {box, nullptr, box};
}

QPlainTextEdit* newMultiLineBox(QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    // A code or a number longer than the line breaks where it must.
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Text close to the border, as in a one-line box: a box two lines high shows two lines.
    box->document()->setDocumentMargin(1);
    return box;
}

// The casts look at the control itself, so a combo box, editable or not, is left unchanged.
void setLocked(QWidget* control, bool locked)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(locked);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setReadOnly(locked);
        // A locked box still shows its caret while it has the focus, as a one-line box does.
        if (locked)
            box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

void setLockedLook(QWidget* control, bool locked)
{
    setLocked(control, locked);
    // Starting from the control's own palette keeps its other colours. Both backgrounds are read
    // from the application's palette, so unlocking brings back the standard one, whatever Base was
    // before.
    QPalette look = control->palette();
    const QPalette plain = QApplication::palette(control);
    look.setColor(QPalette::Base, locked ? plain.color(QPalette::Window) : plain.color(QPalette::Base));
    control->setPalette(look);
}

// The last test also admits a pick-only combo, for which lineEditOf gives null.
bool isEntryControl(const QWidget* control)
{
    return lineEditOf(control) || qobject_cast<const QPlainTextEdit*>(control)
        || qobject_cast<const QComboBox*>(control);
}

bool isTextBox(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control);
}

bool isLocked(const QWidget* control)
{
    if (auto* edit = lineEditOf(control))
        return edit->isReadOnly();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->isReadOnly();
    return false;
}

QString entryText(const QWidget* control)
{
    if (auto* edit = lineEditOf(control))
        return edit->text();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

void setEntryText(QWidget* control, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && !combo->isEditable()) {
        // findText looks for the exact text; without a match it gives -1, which leaves the combo
        // with no item chosen.
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto* edit = lineEditOf(control)) {
        edit->setText(text);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setPlainText(text);
    }
}

QString selectedEntryText(const QWidget* control)
{
    if (auto* edit = lineEditOf(control))
        return edit->selectedText();
    // QTextCursor separates paragraphs with U+2029, while toPlainText uses line feeds; the
    // replacement makes the two agree.
    if (auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    return {};
}

// Works on a copy, so the control stays as it is. With "1234" in the box, "23" selected and "9"
// inserted, two characters from position 1 are replaced and the result is "194".
QString textAfterInsert(const QWidget* control, const QString& inserted)
{
    QString text = entryText(control);
    if (auto* edit = lineEditOf(control)) {
        const bool selected = edit->hasSelectedText();
        // selectionStart is -1 when nothing is selected, so the caret position has to serve then.
        const int start = selected ? edit->selectionStart() : edit->cursorPosition();
        return text.replace(start, selected ? edit->selectedText().size() : 0, inserted);
    }
    if (auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
        // Without a selection both ends equal the caret position, so zero characters are replaced
        // and the same line handles a plain insertion.
        const QTextCursor cursor = box->textCursor();
        return text.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), inserted);
    }
    return text + inserted;
}

void selectEntryText(QWidget* control, int start, int length)
{
    if (auto* edit = lineEditOf(control)) {
        if (length > 0)
            edit->setSelection(start, length);
        else
            edit->setCursorPosition(start);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        QTextCursor cursor = box->textCursor();
        // The first call drops the old selection and sets the anchor; KeepAnchor then stretches
        // the selection from there. Both positions must lie inside the text.
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }
}

void selectTrimmedText(QWidget* control)
{
    // "abc  " has a trimmed length of 3, so the blanks at its end stay outside the selection.
    if (!isLocked(control))
        selectEntryText(control, 0, entryText(control).trimmed().size());
}

} // namespace wy::widgets
