#pragma once
// A piece of benchmark work run in a forked child process, so that its time
// and its peak resident memory are its own and not the parent's or an earlier
// run's; the child hands back a small fixed result through a pipe.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

namespace wy::bench {

struct ChildResult {
    double seconds = 0;
    long peakKilobytes = 0; // the child's peak resident set
    double checksum = 0;    // of the data the work left, to compare runs
    bool ok = false;
};

// A value of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:").
inline long statusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// The calling process's peak resident set so far, in kilobytes.
inline long peakKilobytes()
{
    return statusKilobytes("VmHWM:");
}

// Runs work() in a child and returns its result, which crosses a pipe and so
// must be plain bytes; a result with a peakKilobytes gets the child's peak
// memory. A failed fork or a child that died gives a default result.
template <typename Work>
auto inChild(Work work) -> decltype(work())
{
    using Result = decltype(work());
    static_assert(std::is_trivially_copyable_v<Result>);
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        Result result = work();
        if constexpr (requires { result.peakKilobytes; })
            result.peakKilobytes = peakKilobytes();
        (void)!write(ends[1], &result, sizeof result);
        _exit(0);
    }
    close(ends[1]);
    Result result{};
    if (child < 0 || read(ends[0], &result, sizeof result) != ssize_t(sizeof result))
        result = {};
    close(ends[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return result;
}

// The run of median time.
inline ChildResult median(std::vector<ChildResult> results)
{
    std::sort(results.begin(), results.end(),
              [](const ChildResult& a, const ChildResult& b) { return a.seconds < b.seconds; });
    return results[results.size() / 2];
}

} // namespace wy::bench
