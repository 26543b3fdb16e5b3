#pragma once
// A label of the navigation screen that takes the mouse: section captions,
// button icons and captions, and report links.
#include <QLabel>

namespace wy::mainwindow {

class NavLabel : public QLabel {
    Q_OBJECT
public:
    explicit NavLabel(QWidget* parent);

signals:
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
    void entered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
};

} // namespace wy::mainwindow
