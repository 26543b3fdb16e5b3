#include "mainwindow/window_placement.h"

#include <algorithm>

namespace wy::mainwindow {

namespace {

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QRect keptOnScreen(const QRect& bounds, const QList<QRect>& workAreas)
{
    if (workAreas.isEmpty())
        return bounds;
    const QRect framed = bounds.marginsAdded(FrameAllowance);
    const QRect area = *std::max_element(workAreas.begin(), workAreas.end(), [&framed](const QRect& a, const QRect& b) {
        return overlap(framed, a) < overlap(framed, b);
    });
    const QRect room = area.marginsRemoved(FrameAllowance);
    QRect kept(bounds.topLeft(), bounds.size().boundedTo(room.size()));
    kept.moveLeft(std::clamp(kept.left(), room.left(), room.right() - kept.width() + 1));
    kept.moveTop(std::clamp(kept.top(), room.top(), room.bottom() - kept.height() + 1));
    return kept;
}

} // namespace wy::mainwindow
