#include "feeentry/item_moves.h"

namespace wy::feeentry {

MoveTarget nextItem(const std::vector<bool>& carried, int from, MoveKey key, bool carryUnlocked, bool saveEnabled)
{
    const int count = int(carried.size());
    if (count == 0)
        return {};
    if (key == MoveKey::Up)
        return {from <= 0 ? 0 : from - 1, false};
    const auto stopsAt = [&](int item) { return carryUnlocked || !carried[size_t(item)]; };
    // Each item is visited at most once more; when every item is carried
    // and locked the editor stays where the walk ends, on the last item.
    int at = from;
    for (int steps = 0; steps <= count; ++steps) {
        if (at < count - 1) {
            ++at;
        } else if (key == MoveKey::Down) {
            return {count - 1, false};
        } else if (saveEnabled) {
            return {-1, true};
        } else {
            at = 0;
        }
        if (stopsAt(at))
            return {at, false};
    }
    return {count - 1, false};
}

} // namespace wy::feeentry
