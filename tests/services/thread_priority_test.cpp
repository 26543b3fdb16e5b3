// Work nobody waits for lowers its own thread, and what that thread starts,
// to the lowest priority the system gives a program without privileges; the
// threads beside it keep theirs.
#include "services/thread_priority.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace wy::services {
namespace {

struct Priority {
    int niceness = 0;
    int diskClass = 0; // linux/ioprio.h: 3 is the idle class
};

Priority priorityOfThisThread()
{
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, thread);
    const long disk = ::syscall(SYS_ioprio_get, 1, int(thread));
    return {niceness, disk < 0 ? -1 : int(disk >> 13)};
}

TEST(ThreadPriority, AThreadLoweredAndWhatItStartsRunAtTheLowestPriorityAndNoOtherDoes)
{
    const Priority before = priorityOfThisThread();
    Priority lowered, started;
    bool taken = false;
    std::thread work([&] {
        taken = lowerThisThreadToIdle();
        lowered = priorityOfThisThread();
        std::thread([&] { started = priorityOfThisThread(); }).join();
    });
    work.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(lowered.niceness, 19);
    EXPECT_EQ(lowered.diskClass, 3);
    EXPECT_EQ(started.niceness, 19);
    EXPECT_EQ(started.diskClass, 3);
    const Priority after = priorityOfThisThread();
    EXPECT_EQ(after.niceness, before.niceness);
    EXPECT_EQ(after.diskClass, before.diskClass);
}

} // namespace
} // namespace wy::services
