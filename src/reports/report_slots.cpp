/*
 * Working IDs come from one table of flags that the whole program shares, lowest free first.
 */
#include "reports/report_slots.h"

namespace wy::reports {

int ReportSlots::take()
{
    for (std::size_t s = 0; s < used_.size(); ++s) {
        if (!used_[s]) {
            used_[s] = true;
            return 1001 + int(s);
        }
    }
    return -1;
}

void ReportSlots::release(int workingId)
{
    // The range check keeps the -1 of a full take() from indexing outside the array.
    if (workingId >= 1001 && workingId <= 1010)
        used_[workingId - 1001] = false;
}

bool ReportSlots::inUse(int workingId) const
{
    return workingId >= 1001 && workingId <= 1010 && used_[workingId - 1001];
}

ReportSlots& reportSlots()
{
    static ReportSlots taken;
    return taken;
}

} // namespace wy::reports
