#pragma once
// The program's icon, the one its package installs for the menu entry: every
// window shows it.
#include <QIcon>

namespace wy::app {

QIcon programIcon();

} // namespace wy::app
