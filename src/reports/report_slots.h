#pragma once
// The working IDs of the open report windows: ten slots, slot s standing for
// the working ID 1000 + s, shared by the report window and the list print
// window of this program.
#include <array>

namespace wy::reports {

class ReportSlots {
public:
    // Takes the lowest free slot and returns its working ID 1001 to 1010, or -1
    // when all ten are in use.
    int take();
    // Frees the slot of a working ID; other numbers are ignored.
    void release(int workingId);
    bool inUse(int workingId) const;

private:
    std::array<bool, 10> used_{};
};

// The slots of this program.
ReportSlots& reportSlots();

} // namespace wy::reports
