#pragma once
// Where the main window's normal (restored) bounds may lie: on a screen the
// operator can see, with room for the window's frame around them.
#include "platform/ui/twips.h"

#include <QList>
#include <QMargins>
#include <QRect>

namespace wy::mainwindow {

// Room a window manager's frame takes around the client area; the title bar
// lies above it and must stay on the screen.
inline constexpr QMargins frameAllowance(8, 32, 8, 8);

// The bounds (client area, in pixels) moved and shrunk as little as needed to
// lie, frame included, inside the work area they overlap most; bounds on no
// screen go to the first one. Without screens they stay as they are.
QRect keptOnScreen(const QRect& bounds, const QList<QRect>& workAreas);

// The bounds to store, in twips, for bounds in pixels: the twips the window
// was placed by while it still stands where they put it (whole pixels cannot
// hold every twip, so converting back would move the stored values start by
// start), else the pixels converted.
QRect twipsToStore(const QRect& pixels, const QRect& placedTwips, const wy::ui::TwipsScale& scale);

} // namespace wy::mainwindow
