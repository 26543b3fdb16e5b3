/*
 * While a statement runs, the connection keeps asking shouldStop whether to go on, and that
 * question is used to let the program handle its events. The destructor withdraws the check,
 * because the lambda holds this object's address.
 */
#include "startup/windows/cancellable_wait.h"

#include "platform/db/connection.h"
#include <QCoreApplication>
#include <QKeyEvent>

namespace wy::startup {
namespace {

constexpr int EventIntervalMs = 50;

// Close counts as input here, so the window cannot be closed in the middle of a statement.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::Close: return true;
    default: return false;
    }
}

} // namespace

CancellableWait::CancellableWait(db::Connection& connection) : connection_(connection)
{
    sinceEvents_.start();
    connection_.setInterruptCheck([this] { return shouldStop(); });
}

CancellableWait::~CancellableWait()
{
    connection_.setInterruptCheck({});
}

bool CancellableWait::shouldStop()
{
    if (!cancelled_ && sinceEvents_.elapsed() >= EventIntervalMs) {
        // The filter sits on the application only during this call, so input outside it is
        // untouched. The timer restarts afterwards, which keeps the time spent on events out of
        // the next 50 ms.
        QCoreApplication::instance()->installEventFilter(this);
        QCoreApplication::processEvents();
        QCoreApplication::instance()->removeEventFilter(this);
        sinceEvents_.restart();
    }
    return cancelled_;
}

bool CancellableWait::eventFilter(QObject*, QEvent* event)
{
    if (!isInput(event->type()))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        cancelled_ = true;
    return true;
}

} // namespace wy::startup
