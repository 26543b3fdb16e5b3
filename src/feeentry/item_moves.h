#pragma once
// Where Enter and the arrow keys take the value editor in the input item
// grid: Enter and Down pass over items carried forward from the last period
// while those are locked, Enter on the last item goes on to the
// save-and-next button when it is enabled and back to the first item when it
// is not, Down stays on the last item and Up goes one item up.
#include <vector>

namespace wy::feeentry {

enum class MoveKey { Enter, Down, Up };

struct MoveTarget {
    int item = -1;           // index among the items; -1: none
    bool saveButton = false; // the focus goes to the save-and-next button
};

// carried: per item, whether it is carried forward; carryUnlocked: the
// tool-bar button 结转项 is down.
MoveTarget nextItem(const std::vector<bool>& carried, int from, MoveKey key, bool carryUnlocked, bool saveEnabled);

} // namespace wy::feeentry
