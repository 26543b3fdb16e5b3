#include "platform/ui/window_opener.h"

#include "platform/ui/program_hooks.h"
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace wy::ui {
namespace {

// Notes whether the window closed itself while it loaded. The close event is
// handed to the window here, so that the filter sees whether it was accepted.
class CloseDuringLoad : public QObject {
public:
    explicit CloseDuringLoad(QWidget* widget) : widget_(widget)
    {
        widget->installEventFilter(this);
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            connect(dialog, &QDialog::finished, this, [this] { closed_ = true; });
    }
    bool closed() const { return closed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_ || event->type() != QEvent::Close)
            return false;
        static_cast<QObject*>(widget_)->event(event);
        closed_ = closed_ || event->isAccepted();
        return true;
    }

private:
    QWidget* widget_;
    bool closed_ = false;
};

// Runs a modal window until it is hidden or deleted.
void runModal(QWidget* widget)
{
    QEventLoop loop;
    struct HideWatch : QObject {
        QWidget* widget;
        QEventLoop* loop;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == widget && event->type() == QEvent::Hide && !widget->isVisible())
                loop->quit();
            return false;
        }
    } watch;
    watch.widget = widget;
    watch.loop = &loop;
    widget->installEventFilter(&watch);
    QObject::connect(widget, &QObject::destroyed, &loop, &QEventLoop::quit);
    widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    loop.exec(QEventLoop::DialogExec);
}

QMdiArea* documentArea()
{
    QMainWindow* main = mainWindow();
    return main ? main->findChild<QMdiArea*>() : nullptr;
}

} // namespace

bool detail::openWindow(QWidget* widget, LoadableWindow* window, ShowAs how)
{
    QPointer<QWidget> guard(widget);
    if (how == ShowAs::ModalOwned && mainWindow())
        widget->setParent(mainWindow(), widget->windowFlags() | Qt::Window);

    bool closedItself = false;
    {
        CloseDuringLoad watch(widget);
        window->load();
        closedItself = watch.closed();
    }
    if (!guard)
        return false;
    if (closedItself || window->resultSlot() == QLatin1String("ERROR")) {
        if (!closedItself)
            widget->close();
        delete guard.data();
        return false;
    }

    switch (how) {
    case ShowAs::ModalOwned:
    case ShowAs::Modal:
        runModal(widget);
        delete guard.data();
        break;
    case ShowAs::Document:
        if (QMdiArea* area = documentArea()) {
            QMdiSubWindow* frame = area->addSubWindow(widget);
            // A document that closes itself (its own 关闭) takes its frame
            // along instead of leaving an empty one in the main window.
            widget->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(widget, &QObject::destroyed, frame, &QWidget::close, Qt::QueuedConnection);
            frame->showMaximized();
            area->setActiveSubWindow(frame);
            break;
        }
        [[fallthrough]]; // no main window to hold it
    case ShowAs::Modeless:
        widget->setAttribute(Qt::WA_DeleteOnClose);
        widget->show();
        break;
    }
    return true;
}

} // namespace wy::ui
