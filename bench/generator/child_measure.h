#pragma once
// A piece of benchmark work run in a forked child process, so that its time
// and its peak resident memory are its own and not the parent's or an earlier
// run's; the child hands back a small fixed result through a pipe.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace wy::bench {

struct ChildResult {
    double seconds = 0;
    long peakKilobytes = 0;  // the child's peak resident set
    double checksum = 0;     // of the data the work left, to compare runs
    bool ok = false;
};

// The calling process's peak resident set so far (VmHWM), in kilobytes.
inline long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Runs work() -> ChildResult in a child and returns its result with the
// child's peak memory; a failed fork or a child that died gives ok false.
template <typename Work>
ChildResult inChild(Work work)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        ChildResult result = work();
        result.peakKilobytes = peakKilobytes();
        (void)!write(ends[1], &result, sizeof result);
        _exit(0);
    }
    close(ends[1]);
    ChildResult result;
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
