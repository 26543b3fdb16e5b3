#include "startup/theme_picture.h"

#include <QIcon>
#include <QStandardPaths>

namespace wy::startup {
namespace {

// Without a desktop session (offscreen, a bare X server) Qt knows neither a
// theme nor where themes lie; the set-up script installs Adwaita, which also
// stands in for icons the desktop's own theme lacks.
void findInstalledTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(folder))
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
    const QString installed = QStringLiteral("Adwaita");
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(installed);
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(installed);
}

} // namespace

QPixmap themePicture(const QString& iconName, int pixels)
{
    findInstalledTheme();
    const QIcon icon = QIcon::fromTheme(iconName);
    return icon.isNull() ? QPixmap() : icon.pixmap(pixels, pixels);
}

} // namespace wy::startup
