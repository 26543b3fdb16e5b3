/*
 * Turns mouse presses, releases and pointer entry into signals, leaving their meaning to whoever
 * connects.
 */
#include "mainwindow/nav_label.h"

#include <QMouseEvent>

namespace wy::mainwindow {

NavLabel::NavLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void NavLabel::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button());
}

// Qt delivers the release to the label that took the press, even if the pointer has since left it.
void NavLabel::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(event->button());
}

void NavLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit entered();
}

} // namespace wy::mainwindow
