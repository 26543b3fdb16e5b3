#pragma once
// Waits for a condition that no event tells (another thread's or process's
// progress, a lock taken elsewhere): looks again every millisecond for as long
// as a loaded machine may take. Whether it came.
#include <chrono>
#include <thread>

namespace wy::test {

constexpr std::chrono::milliseconds GenerousDeadline{60000};

template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds deadline = GenerousDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace wy::test
