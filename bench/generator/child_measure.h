#pragma once
// A piece of benchmark work run in a forked child process, so that its time
// and its peak resident memory are its own and not the parent's or an earlier
// run's; the child hands back a small fixed result through a pipe. A forked
// child inherits its parent's high-water mark and resident pages, so the
// child resets the mark first and counts its peak above what it started with.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace wy::bench {

struct ChildResult {
    double seconds = 0;
    long peakKilobytes = 0; // the child's peak resident set above its start
    double checksum = 0;    // of the data the work left, to compare runs
    bool ok = false;
};

// A timed run whose result is one checksum of what it left.
struct TimedChecksum {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0; // the child's peak resident set above its start
    std::uint64_t checksum = 0;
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

// The processor time the calling process has used so far (user and system),
// which a machine busy with other work does not stretch as it stretches wall time.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time the calling thread has used so far: the interface
// thread's own work, without the readers' apart from it.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Wall and processor time from its making on. The processor time is what
// other work on the machine does not stretch as it stretches wall time.
class Stopwatch {
public:
    double wallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    }
    double processorSeconds() const { return cpuSeconds() - processor_; }
    // The processor time of the thread that made it, on that thread.
    double threadSeconds() const { return threadCpuSeconds() - thread_; }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double processor_ = cpuSeconds();
    double thread_ = threadCpuSeconds();
};

// A run's wall time.
struct Timed {
    double seconds = 0;
};

// Runs the work with the disk's earlier writes done, so that it pays for its own only.
inline Timed timedOnSyncedDisk(const std::function<void()>& work)
{
    ::sync();
    const Stopwatch clock;
    work();
    return {clock.wallSeconds()};
}

// The middle of the values (the upper middle of an even count); 0 when none.
inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Sets the peak back to the resident set now (Linux), and gives that size.
inline long resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKilobytes("VmRSS:");
}

// A child started on a piece of work, whose result its parent waits for.
template <typename Result>
class StartedChild {
public:
    // Forks a child that runs work(), on the given processor when cpu >= 0.
    template <typename Work>
    StartedChild(Work work, int cpu)
    {
        static_assert(std::is_trivially_copyable_v<Result>);
        int ends[2];
        if (pipe(ends) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            if (cpu >= 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(cpu, &set);
                sched_setaffinity(0, sizeof set, &set);
            }
            const long start = resetPeak();
            Result result = work();
            if constexpr (requires { result.peakKilobytes; })
                result.peakKilobytes = peakKilobytes() - start;
            (void)!write(ends[1], &result, sizeof result);
            _exit(0);
        }
        close(ends[1]);
        pipe_ = ends[0];
        if (pid_ < 0) {
            close(pipe_);
            pipe_ = -1;
        }
    }
    StartedChild(const StartedChild&) = delete;
    StartedChild& operator=(const StartedChild&) = delete;

    // Waits for the child's result; a failed fork or a child that died gives a default result.
    Result finish()
    {
        Result result{};
        if (pipe_ < 0 || read(pipe_, &result, sizeof result) != ssize_t(sizeof result))
            result = {};
        if (pipe_ >= 0)
            close(pipe_);
        pipe_ = -1;
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return result;
    }
    ~StartedChild() { finish(); }

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
};

// Runs work() in a child and returns its result, which crosses a pipe and so
// must be plain bytes; a result with a peakKilobytes gets the child's peak
// memory above its start. A failed fork or a child that died gives a default
// result.
template <typename Work>
auto inChild(Work work) -> decltype(work())
{
    return StartedChild<decltype(work())>(work, -1).finish();
}

// The processors this process may run on.
inline std::vector<int> allowedProcessors()
{
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
    }
    return cpus;
}

// Runs two pieces of work at once, each in a child of its own pinned to a
// processor of its own, so that whatever else the machine does at the time
// weighs on both alike; turn picks the processors (another pair each turn)
// and which side takes which. On a single processor they run one after the
// other, the first first on even turns.
template <typename WorkA, typename WorkB>
auto inChildrenAtOnce(WorkA a, WorkB b, int turn) -> std::pair<decltype(a()), decltype(b())>
{
    using ResultA = decltype(a());
    using ResultB = decltype(b());
    const std::vector<int> cpus = allowedProcessors();
    if (cpus.size() < 2) {
        if (turn % 2) {
            ResultB second = inChild(b);
            return {inChild(a), second};
        }
        ResultA first = inChild(a);
        return {first, inChild(b)};
    }
    const std::size_t n = cpus.size();
    const int one = cpus[std::size_t(turn) % n];
    const int other = cpus[(std::size_t(turn) + n / 2) % n];
    StartedChild<ResultA> childA(a, turn % 2 ? other : one);
    StartedChild<ResultB> childB(b, turn % 2 ? one : other);
    ResultA resultA = childA.finish();
    return {resultA, childB.finish()};
}

// The run of median time (by default its field seconds); a default result when there is none.
template <typename Result>
Result median(std::vector<Result> results, double Result::*time = &Result::seconds)
{
    if (results.empty())
        return {};
    std::sort(results.begin(), results.end(), [&](const Result& a, const Result& b) { return a.*time < b.*time; });
    return results[results.size() / 2];
}

// The ratios of runs taken in pairs (the k-th of each side ran next to the
// other's k-th, the two taking turns to go first), by the given clock: a pair
// shares the machine's load of its moment, which a ratio of the two sides'
// medians does not. Their median, and their spread from the lowest to the
// highest; 0 when there is no pair.
struct PairRatios {
    double median = 0;
    double lowest = 0;
    double highest = 0;
    int pairs = 0;
};

template <typename Result>
PairRatios pairRatios(const std::vector<Result>& program, const std::vector<Result>& baseline,
                      double Result::*time = &Result::seconds)
{
    std::vector<double> ratios;
    for (std::size_t k = 0; k < std::min(program.size(), baseline.size()); ++k)
        if (baseline[k].*time > 0)
            ratios.push_back(program[k].*time / (baseline[k].*time));
    if (ratios.empty())
        return {};
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    return {medianOf(ratios), *lowest, *highest, int(ratios.size())};
}

template <typename Result>
double medianPairRatio(const std::vector<Result>& program, const std::vector<Result>& baseline,
                       double Result::*time = &Result::seconds)
{
    return pairRatios(program, baseline, time).median;
}

// The run of median time among runs of work(), each in a child of its own.
template <typename Work, typename Result = decltype(std::declval<Work>()())>
Result medianInChildren(int runs, Work work, double Result::*time = &Result::seconds)
{
    std::vector<Result> results;
    for (int run = 0; run < runs; ++run)
        results.push_back(inChild(work));
    return median(results, time);
}

} // namespace wy::bench
