#include "startup/theme_picture.h"

#include <QIcon>

namespace wy::startup {

QPixmap themePicture(const QString& iconName, int pixels)
{
    // Without a desktop session (offscreen, a bare X server) Qt knows no
    // theme; the set-up script installs Adwaita, which also stands in for
    // icons the desktop's own theme lacks.
    const QString installed = QStringLiteral("Adwaita");
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(installed);
    if (QIcon::fallbackThemeName() != installed)
        QIcon::setFallbackThemeName(installed);
    const QIcon icon = QIcon::fromTheme(iconName);
    return icon.isNull() ? QPixmap() : icon.pixmap(pixels, pixels);
}

} // namespace wy::startup
