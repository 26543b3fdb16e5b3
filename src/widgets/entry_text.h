#pragma once
// One way to reach the text of an entry control, whatever its kind: a text
// box (QLineEdit, or QPlainTextEdit when multi-line) or a combo box.
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace wy::widgets {

// Every text box of the program is made here: a one-line box, or a box that
// wraps its text across lines, Tab leaving it as from any box.
QLineEdit* newTextBox(QWidget* parent = nullptr);
QPlainTextEdit* newMultiLineBox(QWidget* parent = nullptr);
// The one of them its design's MultiLine names, for a window that keeps boxes
// of both kinds together and reaches their text through the functions below:
// the box, and the same box by its kind for what only that kind has.
struct TextBox {
    QWidget* box = nullptr;
    QLineEdit* oneLine = nullptr;        // null for a multi-line box
    QPlainTextEdit* multiLine = nullptr; // null for a one-line box
};
TextBox newTextBox(bool multiLine, QWidget* parent = nullptr);
// Makes a text box read-only ("Locked") or editable.
void setLocked(QWidget* control, bool locked);
// Makes a text box read-only or editable and shows which: a locked box has
// the window's background instead of the white of a box that takes typing.
void setLockedLook(QWidget* control, bool locked);

// True for the controls that hold text the operator types: text boxes and
// editable combo boxes.
bool isEntryControl(const QWidget* control);
// True for text boxes; only they carry a byte limit.
bool isTextBox(const QWidget* control);
// Read-only text box ("Locked").
bool isLocked(const QWidget* control);

QString entryText(const QWidget* control);
void setEntryText(QWidget* control, const QString& text);
QString selectedEntryText(const QWidget* control);
// The text the box would hold once inserted takes the place of the selection,
// or goes in at the caret.
QString textAfterInsert(const QWidget* control, const QString& inserted);
// Selects length characters from start; the caret ends after the selection.
void selectEntryText(QWidget* control, int start, int length);

// Selects the text from its start for the length of its trimmed text, unless
// the box is locked: how a field shows that it has the focus.
void selectTrimmedText(QWidget* control);

} // namespace wy::widgets
