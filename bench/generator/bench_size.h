#pragma once
// The size a benchmark works on: its normal size, or WY_BENCH_SIZE when that
// is set, so that the test run makes every benchmark work once on a small set.
#include <QtGlobal>

namespace wy::bench {

inline int benchSize(int normal)
{
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("WY_BENCH_SIZE", &ok);
    return ok && size > 0 ? size : normal;
}

} // namespace wy::bench
