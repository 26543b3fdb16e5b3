#pragma once
// Pictures of the windows that come from the desktop's icon theme.
#include <QPixmap>
#include <QString>

class QLabel;

namespace wy::widgets {

// The theme's icon of that name at the given size in pixels; a null pixmap
// when the theme lacks it.
QPixmap themePicture(const QString& iconName, int pixels);

// Puts the theme's picture in the label, as large as the label is, once the
// label has first been painted: a window shows without waiting for the
// theme's index, which the first picture of a process reads.
void showThemePictureAfterFirstPaint(QLabel* label, const QString& iconName);

} // namespace wy::widgets
