#pragma once
// Shows a window as the operator sees it: its first frame painted and the
// events that follow handled, so that a list shown before it was counted has
// counted its rows (apart from the interface: waited for until they are in).
#include "widgets/recordset_table_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace wy {

inline void showAndPaint(QWidget& window)
{
    window.show();
    (void)QTest::qWaitForWindowExposed(&window, 60000);
    window.repaint();
    QApplication::processEvents();
    const auto counted = [&window] {
        QList<QAbstractItemView*> views = window.findChildren<QAbstractItemView*>();
        if (auto* view = qobject_cast<QAbstractItemView*>(&window))
            views.push_back(view);
        return std::none_of(views.begin(), views.end(), [](const QAbstractItemView* view) {
            const auto* records = qobject_cast<const widgets::RecordsetTableModel*>(view->model());
            return records && records->countPending();
        });
    };
    (void)QTest::qWaitFor(counted, 60000);
    QApplication::processEvents();
}

} // namespace wy
