/*
 * Keeps one process-wide hook and hands it the name of each point reached.
 */
#include "services/work_points.h"

namespace wy::services {
namespace {

std::function<void(const char*)>& workPointHook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

} // namespace

void reachWorkPoint(const char* name)
{
    // An empty std::function tests false here; calling it would throw.
    if (const auto& hook = workPointHook())
        hook(name);
}

void setWorkPointHook(std::function<void(const char* name)> hook)
{
    workPointHook() = std::move(hook);
}

} // namespace wy::services
