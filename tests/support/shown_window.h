#pragma once
// Shows a window as the operator sees it: its first frame painted and the
// events that follow handled, so that a list shown before it was counted has
// counted its rows.
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace wy {

inline void showAndPaint(QWidget& window)
{
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    window.repaint();
    QApplication::processEvents();
}

} // namespace wy
