#include "services/windows/status_text.h"

#include "platform/ui/mouse_pointer.h"
#include "platform/ui/program_hooks.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace wy::services {

namespace {

const QString StatusTextName = u"StatusText"_s;

void writeInto(QLabel* panel, const QString& text)
{
    panel->setText(text);
    // The work that follows keeps the event loop waiting: paint now.
    panel->repaint();
}

} // namespace

void ShowStatus(const QString& text, QWidget* window, int mousePointer)
{
    QLabel* own = nullptr;
    if (window) {
        ui::setMousePointer(window, mousePointer);
        own = window->window()->findChild<QLabel*>(StatusTextName);
    }
    if (own)
        writeInto(own, text);
    const QMainWindow* main = ui::mainWindow();
    if (!main)
        return;
    // Not the status line of a window the main window owns.
    for (QLabel* panel : main->findChildren<QLabel*>(StatusTextName))
        if (panel->window() == main) {
            if (panel != own)
                writeInto(panel, text);
            return;
        }
}

QWidget* addStatusLine(QWidget* window)
{
    auto* line = new QStatusBar(window);
    line->setSizeGripEnabled(false);
    auto* text = new QLabel(u"就绪"_s, line);
    text->setObjectName(StatusTextName);
    line->addWidget(text, 1);
    return line;
}

} // namespace wy::services
