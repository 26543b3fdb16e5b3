#include "platform/ui/program_hooks.h"

#include <QMainWindow>
#include <QPointer>

namespace wy::ui {

namespace {

struct Hooks {
    QPointer<QMainWindow> mainWindow;
    QString defaultTitle;
    QString programTitle;
};

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

QMainWindow* mainWindow()
{
    return hooks().mainWindow;
}

void setMainWindow(QMainWindow* window)
{
    hooks().mainWindow = window;
}

QString defaultTitle()
{
    return hooks().defaultTitle;
}

void setDefaultTitle(const QString& title)
{
    hooks().defaultTitle = title;
}

QString programTitle()
{
    return hooks().programTitle;
}

void setProgramTitle(const QString& title)
{
    hooks().programTitle = title;
}

} // namespace wy::ui
