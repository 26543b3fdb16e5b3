#include "services/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace wy::services {
namespace {

// The kernel's names for a thread's disk priority (linux/ioprio.h), which the C library does not declare.
constexpr int IoprioWhoProcess = 1;
constexpr int IoprioClassIdle = 3;
constexpr int IoprioClassShift = 13;

} // namespace

bool lowerThisThreadToIdle()
{
    // On Linux a thread's niceness and disk priority are its own, named by its thread id.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    const bool processor = ::setpriority(PRIO_PROCESS, thread, 19) == 0;
    const bool disk =
        ::syscall(SYS_ioprio_set, IoprioWhoProcess, int(thread), IoprioClassIdle << IoprioClassShift) == 0;
    return processor && disk;
}

} // namespace wy::services
