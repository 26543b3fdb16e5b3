#pragma once
// Named points of long pieces of work (a closing, a restore), where a test
// stops the program to kill it there or to let it go on: a handshake, never
// a guess at how long the work takes. Nothing happens at a point otherwise.
#include <functional>

namespace wy::services {

void reachWorkPoint(const char* name);

// For a test's own process (a forked child): hook runs at every point.
void setWorkPointHook(std::function<void(const char* name)> hook);

} // namespace wy::services
