#pragma once
// The navigation screen's built-in pictures: the numbered icon set, the
// background and the report panel, drawn by the program or taken from the
// desktop's icon theme.
#include <QPixmap>
#include <QSize>

namespace wy::mainwindow {

// The icon of that number at the given size in pixels.
QPixmap navIcon(int number, int pixels);

// The built-in background of a picture area of that size in pixels: a dark
// band behind the title and the section column, light elsewhere.
QPixmap builtInBackground(QSize pixels, int columnRight, int bandBottom);

// The picture of the report panel.
QPixmap reportPanelPicture(QSize pixels);

} // namespace wy::mainwindow
