/*
 * Cuts connections by sender: the receiver itself, its descendants at any depth, and the
 * application if one exists. Those from other senders stay.
 */
#include "platform/ui/ending_object.h"

#include <QCoreApplication>

namespace wy::ui {

void endConnectionsTo(QObject* receiver)
{
    QObject::disconnect(receiver, nullptr, receiver, nullptr);
    for (QObject* child : receiver->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, receiver, nullptr);
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::disconnect(application, nullptr, receiver, nullptr);
}

} // namespace wy::ui
