#include "platform/db/engine/reading_apart.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace wy::db {

namespace {
// A few steps of niceness: the thread still gets about a third of a busy
// core's time beside the interface thread, so a count is never starved.
constexpr int kStepsBelowTheInterface = 5;
} // namespace

void giveWayToTheInterface()
{
    // On Linux a thread is a task of its own: its id names it alone.
    const id_t self = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno != 0)
        return;
    (void)setpriority(PRIO_PROCESS, self, now + kStepsBelowTheInterface); // refused: it reads at the same share
}

} // namespace wy::db
