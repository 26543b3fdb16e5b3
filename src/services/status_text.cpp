#include "services/status_text.h"

#include "platform/ui/mouse_pointer.h"
#include "platform/ui/program_hooks.h"

#include <QLabel>
#include <QMainWindow>

using namespace Qt::StringLiterals;

namespace wy::services {

void ShowStatus(const QString& text, QWidget* window, int mousePointer)
{
    if (window)
        ui::setMousePointer(window, mousePointer);
    const QMainWindow* main = ui::mainWindow();
    if (!main)
        return;
    if (auto* panel = main->findChild<QLabel*>(u"StatusText"_s)) {
        panel->setText(text);
        // The work that follows keeps the event loop waiting: paint now.
        panel->repaint();
    }
}

} // namespace wy::services
