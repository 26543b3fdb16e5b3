/*
 * Fits window bounds into the visible work areas and chooses the twips to store for them. Both
 * functions compute from their arguments alone and move no window.
 */
#include "mainwindow/window_placement.h"

#include <algorithm>
#include <cmath>

namespace wy::mainwindow {

namespace {

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    // Widened to 64 bits before multiplying, so a large area cannot overflow int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QRect keptOnScreen(const QRect& bounds, const QList<QRect>& workAreas)
{
    if (workAreas.isEmpty())
        return bounds;
    const QRect framed = bounds.marginsAdded(frameAllowance);
    // Among equal overlaps the first area wins, which is how bounds on no screen reach the first
    // one.
    const QRect area = *std::max_element(workAreas.begin(), workAreas.end(), [&framed](const QRect& a, const QRect& b) {
        return overlap(framed, a) < overlap(framed, b);
    });
    const QRect room = area.marginsRemoved(frameAllowance);
    QRect kept(bounds.topLeft(), bounds.size().boundedTo(room.size()));
    // right() is the last pixel inside, hence the + 1: a room from 8 to 1911 lets a window 800
    // wide start at 1112 at most. The size was bounded before, which keeps the clamp limits in
    // order.
    kept.moveLeft(std::clamp(kept.left(), room.left(), room.right() - kept.width() + 1));
    kept.moveTop(std::clamp(kept.top(), room.top(), room.bottom() - kept.height() + 1));
    return kept;
}

QRect twipsToStore(const QRect& pixels, const QRect& placedTwips, const wy::ui::TwipsScale& scale)
{
    if (scale.toPixels(placedTwips) == pixels)
        return placedTwips;
    const auto twips = [&scale](int value) { return int(std::lround(scale.toTwips(value))); };
    return {twips(pixels.x()), twips(pixels.y()), twips(pixels.width()), twips(pixels.height())};
}

} // namespace wy::mainwindow
