#pragma once
// The focus colour of entry controls: the field with the focus shows a light
// blue background; leaving it gives back the colours it had.
#include <QColor>

class QWidget;

namespace wy::widgets {

// Background of the field that has the focus (&HE6BB9B).
inline const QColor focusBackColor(155, 187, 230);

// Saves the control's background and text colours in the one saved pair,
// selects its trimmed text unless it is locked, and paints the background.
void FocusColor(QWidget* control);
// Gives the control the colours of the saved pair.
void UnfocusColor(QWidget* control);

// Calls FocusColor when the control gets the focus and UnfocusColor when it
// loses it.
void installFocusColours(QWidget* control);

} // namespace wy::widgets
