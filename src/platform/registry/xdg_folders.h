#pragma once
// The user's own folders by the XDG Base Directory rules. A relative value of
// the variable is ignored, as the rules say: it would name another folder
// whenever the working folder changes.
#include <QString>

namespace wy::registry {

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString xdgDataHome();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString xdgConfigHome();

} // namespace wy::registry
