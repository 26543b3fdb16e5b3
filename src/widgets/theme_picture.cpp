#include "widgets/theme_picture.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::widgets {
namespace {

// The set-up script installs Adwaita; it has every picture the program asks for.
const QString InstalledTheme = u"Adwaita"_s;

// Without a desktop session (offscreen, a bare X server) Qt may not know
// where the themes lie.
void addThemeFolders()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, u"icons"_s, QStandardPaths::LocateDirectory))
        if (!paths.contains(folder))
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
}

// The desktop's theme serves as long as it has the pictures asked for. A theme
// without them (a plain X session reports "hicolor", offscreen reports none)
// gives way to the installed one, for every picture from then on, so that the
// pictures keep one look.
void chooseThemeFor(const QString& iconName)
{
    addThemeFolders();
    if (QIcon::themeName() != InstalledTheme && !QIcon::hasThemeIcon(iconName))
        QIcon::setThemeName(InstalledTheme);
}

} // namespace

QPixmap themePicture(const QString& iconName, int pixels)
{
    if (iconName.isEmpty())
        return {};
    chooseThemeFor(iconName);
    const QIcon icon = QIcon::fromTheme(iconName);
    return icon.isNull() ? QPixmap() : icon.pixmap(pixels, pixels);
}

void showThemePictureAfterFirstPaint(QLabel* label, const QString& iconName)
{
    // Watches the label until it is first painted, then reads the picture once the window has been drawn.
    class AfterFirstPaint final : public QObject {
    public:
        AfterFirstPaint(QLabel* label, const QString& iconName) : QObject(label), label_(label), iconName_(iconName)
        {
            label->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, this, [this] {
                    label_->setPixmap(themePicture(iconName_, std::min(label_->width(), label_->height())));
                    deleteLater();
                });
            }
            return false;
        }

    private:
        QLabel* const label_;
        const QString iconName_;
    };
    new AfterFirstPaint(label, iconName);
}

} // namespace wy::widgets
