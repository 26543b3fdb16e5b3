#pragma once
// The key filter of entry controls: only the characters of the field's type
// (Tag) get in, and a text box never holds more GBK bytes than its MaxLength.
#include <QString>

class QWidget;

namespace wy::widgets {

constexpr int KeyBackspace = 8;
constexpr int KeyEnter = 13;
constexpr int KeyPaste = 22; // Ctrl+V

// Decides one key press for the control: returns the key to let through, or 0
// to drop it. key is a character code, a control code (Ctrl+A = 1 … Ctrl+Z =
// 26) or KeyPaste, which brings the clipboard's text. Backspace and Enter
// always pass. Typing "-" into a number box puts the caret at the start, "+"
// takes the sign away.
int CheckKeyPress(QWidget* control, int key);

// Installs the filter on a text box (QLineEdit, QPlainTextEdit) or combo box:
// typed keys, Ctrl+V and Shift+Insert, input-method text, the context menu's
// paste and the middle-button paste of the selection all go through it.
// Text boxes accept no dropped text.
void installKeyFilter(QWidget* control);

} // namespace wy::widgets
