#pragma once
// Pictures of the windows that come from the desktop's icon theme.
#include <QPixmap>
#include <QString>

namespace wy::widgets {

// The theme's icon of that name at the given size in pixels; a null pixmap
// when the theme lacks it.
QPixmap themePicture(const QString& iconName, int pixels);

} // namespace wy::widgets
